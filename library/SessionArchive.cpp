#include "library/SessionArchive.h"

#include "effects/BrushData.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/Log.h"

using namespace foundation;

namespace SessionArchive {

namespace {

// One layer in an archive: written from a live layer, read into a stored one.
class LayerCoding : public Archivable {
public:
    static constexpr const char* kArchiveClassName = "TZEffectLayer";
    explicit LayerCoding(TZEffectLayerPtr layer) : layer_(std::move(layer)) {}

    const char* archiveClassName() const override { return kArchiveClassName; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeObject(layer_->elementProperties(), "elementProperties");
        coder.encodeArrayOfObjects(layer_->brushDataArray(), "brushDataArray");
    }
    static std::shared_ptr<LayerCoding> initWithCoder(KeyedUnarchiver& coder) {
        auto record = coder.decodeObjectOfClass<TZElementProperties>("elementProperties");
        auto strokes = coder.decodeArrayOfObjects<BrushData>("brushDataArray");
        return std::make_shared<LayerCoding>(std::make_shared<StoredEffectLayer>(
            std::move(record), strokes ? std::move(*strokes) : TZEffectLayer::BrushList{}));
    }
    const TZEffectLayerPtr& layer() const { return layer_; }

private:
    TZEffectLayerPtr layer_;
};

const ArchiveClasses& classes() {
    static const ArchiveClasses c = {archiveClass<LayerCoding>(), archiveClass<TZElementProperties>(),
                                     archiveClass<BrushData>(), archiveClass<TZImageProperties>()};
    return c;
}

} // namespace

StoredEffectLayer::StoredEffectLayer(std::shared_ptr<TZElementProperties> record, BrushList strokes) {
    // A layer whose archive lacks its record keeps none, as decoded.
    elementProperties_ = std::move(record);
    brushDataArray_ = std::move(strokes);
}

Bytes archiveImageProperties(const std::shared_ptr<TZImageProperties>& properties) {
    return KeyedArchiver::archivedData(ArchiveValue(properties));
}

std::shared_ptr<TZImageProperties> unarchiveImageProperties(const Bytes& data, const char* what) {
    std::string error;
    ArchiveValue v = KeyedUnarchiver::unarchivedValue(data, classes(), "root", &error);
    auto properties = v.objectOf<TZImageProperties>();
    if (!properties && !error.empty()) ORV_LOG("%s: unreadable archive: %s", what, error.c_str());
    return properties;
}

Bytes archiveEffectLayers(const std::optional<std::vector<TZEffectLayerPtr>>& layers) {
    if (!layers) return KeyedArchiver::archivedData(ArchiveValue());
    ArchiveArray array;
    array.isMutable = true;
    for (const TZEffectLayerPtr& layer : *layers)
        if (layer) array.items.emplace_back(std::make_shared<LayerCoding>(layer));
    return KeyedArchiver::archivedData(ArchiveValue(std::move(array)));
}

std::optional<std::vector<TZEffectLayerPtr>> unarchiveEffectLayers(const Bytes& data, const char* what) {
    std::string error;
    ArchiveValue v = KeyedUnarchiver::unarchivedValue(data, classes(), "root", &error);
    const ArchiveArray* array = v.array();
    if (!array) {
        if (!error.empty()) ORV_LOG("%s: unreadable archive: %s", what, error.c_str());
        return std::nullopt;
    }
    std::vector<TZEffectLayerPtr> layers;
    for (const ArchiveValue& item : array->items) {
        auto coding = item.objectOf<LayerCoding>();
        if (coding && coding->layer()->elementProperties()) layers.push_back(coding->layer());
        else ORV_LOG("%s: an item of the layer array is no effect layer; left out", what);
    }
    return layers;
}

} // namespace SessionArchive
