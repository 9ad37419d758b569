#pragma once
// The keyed archives the session store and the documents keep: the photo's
// adjustment record, and the array of effect layers, each archived as its
// record ("elementProperties") and its strokes ("brushDataArray"). A decoded
// layer only carries those two objects (no elements, no size).
#include <memory>
#include <optional>
#include <vector>

#include "effects/TZEffectLayer.h"
#include "effects/TZImageProperties.h"
#include "platform/foundation/FileSystem.h"

namespace SessionArchive {

foundation::Bytes archiveImageProperties(const std::shared_ptr<TZImageProperties>& properties);
// None (logged with `what`) when the data is no archive of a record.
std::shared_ptr<TZImageProperties> unarchiveImageProperties(const foundation::Bytes& data, const char* what);

// An archive of the array, or of no array when `layers` is none.
foundation::Bytes archiveEffectLayers(const std::optional<std::vector<TZEffectLayerPtr>>& layers);
// None when the archive holds no array (or is corrupt, logged with `what`).
// An item that is not a layer is left out.
std::optional<std::vector<TZEffectLayerPtr>> unarchiveEffectLayers(const foundation::Bytes& data, const char* what);

} // namespace SessionArchive
