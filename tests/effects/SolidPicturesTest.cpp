// The single-object pictures in the bundle: both sizes of each picture and of
// its picker icon, a clear border all round and a solid object inside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "effects/RecipeBook.h"
#include "platform/graphics/ImageCodec.h"

namespace {

std::string bundleDir() {
    const char* dir = std::getenv("ORVANTA_BUNDLE");
    return dir ? dir : ORVANTA_TEST_BUNDLE;
}

std::string hdName(const std::string& name) {
    return name.substr(0, name.rfind('.')) + "-hd" + name.substr(name.rfind('.'));
}

// Straight alpha: the border is clear, and the object covers a good part of
// the picture with pixels of at least `solid` alpha (a ghost or a speck would
// not): fully opaque for objects, bright for pictures that add light.
void expectObjectPicture(const std::string& name, double minOpaque, int solid = 255) {
    SCOPED_TRACE(name);
    gfx::DecodeResult r = gfx::decodeImageFile(bundleDir() + "/" + name);
    ASSERT_TRUE(r) << r.error;
    const gfx::Image& img = *r.image;
    ASSERT_FALSE(img.empty());
    EXPECT_FALSE(img.premultiplied());
    int borderAlpha = 0;
    for (int x = 0; x < img.width(); ++x)
        borderAlpha = std::max({borderAlpha, int(img.pixel(x, 0)[3]), int(img.pixel(x, img.height() - 1)[3])});
    for (int y = 0; y < img.height(); ++y)
        borderAlpha = std::max({borderAlpha, int(img.pixel(0, y)[3]), int(img.pixel(img.width() - 1, y)[3])});
    EXPECT_EQ(borderAlpha, 0);
    size_t opaque = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) opaque += img.pixel(x, y)[3] >= solid;
    EXPECT_GT(double(opaque) / (double(img.width()) * img.height()), minOpaque);
}

gfx::Image load(const std::string& name) {
    gfx::DecodeResult r = gfx::decodeImageFile(bundleDir() + "/" + name);
    return r ? *r.image : gfx::Image();
}

TEST(SolidPictures, EachPictureAndIconComesInBothSizesWithAClearBorder) {
    const std::filesystem::path dir(bundleDir());
    int checked = 0;
    std::vector<const Recipe*> recipes;
    for (const Recipe& recipe : solidObjectRecipes()) recipes.push_back(&recipe);
    for (int id = 5018; id <= 5021; ++id) recipes.push_back(RecipeBook::program().find(id));  // missiles, bombs
    for (const Recipe* recipePointer : recipes) {
        ASSERT_NE(recipePointer, nullptr);
        const Recipe& recipe = *recipePointer;
        const std::string picture = recipe.steps.front().image;
        const bool light = recipe.steps.front().kind == ElementClass::BlurElement;
        // Pictures not made yet are the catalogue test's not-built list's.
        if (!std::filesystem::exists(dir / picture)) continue;
        ++checked;
        const std::string icon = "icon" + std::to_string(recipe.effectID) + ".png";
        for (const std::string& name : {picture, hdName(picture)}) expectObjectPicture(name, 0.05, light ? 128 : 255);
        for (const std::string& name : {icon, hdName(icon)}) expectObjectPicture(name, 0.01);
        const gfx::Image plain = load(picture), hd = load(hdName(picture));
        EXPECT_EQ(hd.width(), 2 * plain.width()) << picture;
        EXPECT_EQ(hd.height(), 2 * plain.height()) << picture;
        EXPECT_EQ(load(icon).width(), 36);
        EXPECT_EQ(load(hdName(icon)).width(), 72);
    }
    EXPECT_GT(checked, 0);
}

} // namespace
