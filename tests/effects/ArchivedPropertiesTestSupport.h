/*
 * Parses the binary property list into a libplist tree and follows its references by hand: a key
 * under "$top" gives a UID, and the UID is an index into "$objects". From an object found that
 * way, its class name and its keys with their stored types can be read. A separate helper goes the
 * other way, writing a chosen set of keys under a record's class name and decoding them as that
 * record.
 */
#pragma once
// Reads a keyed archive as a raw property list, to check what the records
// write independently of the unarchiver.
#include <plist/plist.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace recordtest {

struct RawKey {
    std::string key;
    // A value of any other type leaves '?' here.
    char coder;  // F real, I integer, B bool, O object reference
    double number = 0;
    std::string text;  // the referenced string for O
};

class RawArchive {
public:
    explicit RawArchive(const foundation::Bytes& d) {
        plist_from_bin(reinterpret_cast<const char*>(d.data()), uint32_t(d.size()), &root_);
    }
    ~RawArchive() { plist_free(root_); }
    // The destructor frees the tree, so a copy would free it twice. The nodes handed out belong to
    // the tree and must not be used after the archive is gone.
    RawArchive(const RawArchive&) = delete;
    RawArchive& operator=(const RawArchive&) = delete;

    plist_t object(uint64_t uid) const {
        return plist_array_get_item(plist_dict_get_item(root_, "$objects"), uint32_t(uid));
    }
    plist_t deref(plist_t uidNode) const {
        uint64_t u = 0;
        plist_get_uid_val(uidNode, &u);
        return object(u);
    }
    plist_t top(const char* key) const { return deref(plist_dict_get_item(plist_dict_get_item(root_, "$top"), key)); }

    static std::string string(plist_t n) {
        uint64_t len = 0;
        // A null node or one that is not a string gives an empty string, with len still 0, so
        // callers need no type check of their own.
        const char* s = n && plist_get_node_type(n) == PLIST_STRING ? plist_get_string_ptr(n, &len) : "";
        return std::string(s, len);
    }
    std::string className(plist_t object) const {
        return string(plist_dict_get_item(deref(plist_dict_get_item(object, "$class")), "$classname"));
    }

    // The keys of an object dictionary in stored order, without "$class".
    std::vector<RawKey> keys(plist_t object) const {
        std::vector<RawKey> out;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(object, &it);
        for (;;) {
            char* key = nullptr;
            plist_t v = nullptr;
            plist_dict_next_item(object, it, &key, &v);
            if (!key) break;
            RawKey k;
            k.key = key;
            k.coder = '?';
            // libplist allocates the key for the caller, so it is freed once copied, and before
            // the `continue` that would otherwise leak it for "$class".
            free(key);
            if (k.key == "$class") continue;
            switch (plist_get_node_type(v)) {
            case PLIST_REAL: k.coder = 'F'; plist_get_real_val(v, &k.number); break;
            case PLIST_UINT: {
                uint64_t u = 0;
                plist_get_uint_val(v, &u);
                k.coder = 'I';
                // Negative integers come back through the unsigned getter as large values: 2^64 -
                // 1 is cast to -1 before it becomes a double.
                k.number = double(int64_t(u));
                break;
            }
            case PLIST_BOOLEAN: k.coder = 'B'; k.number = plist_bool_val_is_true(v); break;
            // The text is filled only when the reference leads to a string; for an array or a
            // record it stays empty.
            case PLIST_UID: k.coder = 'O'; k.text = string(deref(v)); break;
            default: break;
            }
            out.push_back(k);
        }
        free(it);
        return out;
    }

private:
    plist_t root_ = nullptr;
};

// Decodes a T from an archive that holds only the keys `write` puts in it, as
// another writer might.
template <class T>
std::shared_ptr<T> decodePartial(std::function<void(foundation::KeyedArchiver&)> write) {
    // Archives under T's class name, so the unarchiver builds a T from it although only the keys
    // from `write` are present.
    struct PartialRecord : foundation::Archivable {
        std::function<void(foundation::KeyedArchiver&)> write;
        const char* archiveClassName() const override { return T::kArchiveClassName; }
        void encodeWithCoder(foundation::KeyedArchiver& c) const override { write(c); }
    };
    auto p = std::make_shared<PartialRecord>();
    p->write = std::move(write);
    return foundation::KeyedUnarchiver::unarchivedObjectOfClass<T>(foundation::KeyedArchiver::archivedData(p),
                                                                    {foundation::archiveClass<T>()});
}

} // namespace recordtest
