/*
 * Converts the photo's record and the effect layers to keyed archive bytes and back. Both decoders
 * use the same class list and return an empty result instead of throwing when the root is not what
 * they expect. For layers, the absence of an array and an empty array stay distinct in both
 * directions.
 */
#include "library/SessionArchive.h"

#include "effects/BrushData.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"

using namespace foundation;

namespace SessionArchive {

namespace {

const ArchiveClasses& classes() {
    static const ArchiveClasses c = {archiveClass<TZEffectLayer>(), archiveClass<TZElementProperties>(),
                                     archiveClass<BrushData>(), archiveClass<TZImageProperties>()};
    return c;
}

} // namespace

Bytes archiveImageProperties(const std::shared_ptr<TZImageProperties>& properties) {
    return KeyedArchiver::archivedData(ArchiveValue(properties));
}

std::shared_ptr<TZImageProperties> unarchiveImageProperties(const Bytes& data, const char* what) {
    std::string error;
    ArchiveValue v = KeyedUnarchiver::unarchivedValue(data, classes(), "root", &error);
    auto properties = v.objectOf<TZImageProperties>();
    // An archive that decodes without an error but holds another kind of root gives null with no
    // log line.
    if (!properties && !error.empty()) ORV_LOG("%s: unreadable archive: %s", what, error.c_str());
    return properties;
}

Bytes archiveEffectLayers(const std::optional<std::vector<TZEffectLayerPtr>>& layers) {
    if (!layers) return KeyedArchiver::archivedData(ArchiveValue());
    ArchiveArray array;
    array.isMutable = true;
    for (const TZEffectLayerPtr& layer : *layers)
        if (layer) array.items.emplace_back(layer);
    return KeyedArchiver::archivedData(ArchiveValue(std::move(array)));
}

std::optional<std::vector<TZEffectLayerPtr>> unarchiveEffectLayers(const Bytes& data, const char* what) {
    std::string error;
    ArchiveValue v = KeyedUnarchiver::unarchivedValue(data, classes(), "root", &error);
    // `array` points into `v`, which therefore has to live until the loop is done.
    const ArchiveArray* array = v.array();
    if (!array) {
        if (!error.empty()) ORV_LOG("%s: unreadable archive: %s", what, error.c_str());
        return std::nullopt;
    }
    std::vector<TZEffectLayerPtr> layers;
    for (const ArchiveValue& item : array->items) {
        auto layer = item.objectOf<TZEffectLayer>();
        // A layer without its record is dropped too. If one of three items is rejected, two layers
        // return in their old order; if all are, the result is an empty vector, not none.
        if (layer && layer->elementProperties()) layers.push_back(std::move(layer));
        else ORV_LOG("%s: an item of the layer array is no effect layer; left out", what);
    }
    return layers;
}

} // namespace SessionArchive
