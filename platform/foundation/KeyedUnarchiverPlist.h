#pragma once
// The property list under a keyed archive, binary or XML, checked before the
// property-list library parses it: that parser recurses once per nesting
// level when freeing, expands shared containers into copies, and loses the
// stored length of ASCII strings and the sign rule of 16-byte integers.
#include <cstddef>
#include <string>

#include "platform/foundation/FileSystem.h"

typedef void* plist_t;

namespace foundation::archiveplist {

struct Parsed {
    plist_t root = nullptr;  // freed by the caller with plist_free
    bool xml = false;
    std::string error;       // set when root is none
};

// The usual cap on values made by repeating shared containers.
constexpr size_t kDefaultMaxSharedValues = size_t(4) << 20;

// `maxSharedValues` caps the values the parser makes by repeating shared
// containers, beyond those the list itself holds. Serves every property list
// read from a file (archives and the defaults).
Parsed parse(const Bytes& data, size_t maxSharedValues = kDefaultMaxSharedValues);

} // namespace foundation::archiveplist
