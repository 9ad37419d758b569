/*
 * Merges the recipe families into one vector sorted by id, which find searches by halving. Copying
 * a Recipe copies only its span, so the step arrays must outlive the book.
 */
#include "effects/RecipeBook.h"

#include <algorithm>

#include "platform/foundation/Log.h"

RecipeBook::RecipeBook(std::initializer_list<std::span<const Recipe>> families) {
    for (std::span<const Recipe> family : families) {
        for (const Recipe& recipe : family) {
            // Inserting at the lower bound keeps the order that find relies on. Ids 5, 3, 5 leave
            // 3, 5 in recipes_ and one 5 in duplicates_; a third 5 would be listed again.
            auto at = std::lower_bound(recipes_.begin(), recipes_.end(), recipe.effectID,
                                       [](const Recipe& r, int id) { return r.effectID < id; });
            if (at != recipes_.end() && at->effectID == recipe.effectID) {
                ORV_LOG("recipe %d defined twice; the first one is kept", recipe.effectID);
                duplicates_.push_back(recipe.effectID);
                continue;
            }
            recipes_.insert(at, recipe);
        }
    }
}

const RecipeBook& RecipeBook::program() {
    static const RecipeBook book{
        lensFlareRecipes(),
        matterRecipes(),
        solidObjectRecipes(),
    };
    return book;
}

const Recipe* RecipeBook::find(int effectID) const {
    auto at = std::lower_bound(recipes_.begin(), recipes_.end(), effectID,
                               [](const Recipe& r, int id) { return r.effectID < id; });
    // The pointer leads into recipes_, so it must not outlive the book.
    return at != recipes_.end() && at->effectID == effectID ? &*at : nullptr;
}

std::vector<int> RecipeBook::effectIDs() const {
    std::vector<int> ids;
    ids.reserve(recipes_.size());
    for (const Recipe& recipe : recipes_) ids.push_back(recipe.effectID);
    return ids;
}
