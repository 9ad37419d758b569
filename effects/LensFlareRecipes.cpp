// The optical lens flares: light elements along the axis from the light
// source through the centre of the view. No lens flare applies a preset.
#include "effects/RecipeBook.h"

namespace {

using namespace recipe;
using enum ElementClass;

} // namespace

std::span<const Recipe> lensFlareRecipes() {
    return {};
}
