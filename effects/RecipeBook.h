#pragma once
// The recipes compiled into the program, indexed by effect id. Each family of
// effects keeps its recipes in a file of its own and lists them through one
// function below.
#include <initializer_list>
#include <span>
#include <vector>

#include "effects/RecipeTable.h"

class RecipeBook {
public:
    // The recipes of the families, in this order; of two recipes with the same
    // id the first is kept (the second is reported).
    RecipeBook(std::initializer_list<std::span<const Recipe>> families);

    // Every recipe of the program.
    static const RecipeBook& program();

    // The recipe of an id, or null when the id has none.
    const Recipe* find(int effectID) const;
    bool hasRecipe(int effectID) const { return find(effectID) != nullptr; }
    // The ids with a recipe, ascending.
    std::vector<int> effectIDs() const;
    std::size_t size() const { return recipes_.size(); }
    // Ids that more than one recipe claimed.
    const std::vector<int>& duplicateIDs() const { return duplicates_; }

private:
    std::vector<Recipe> recipes_;  // sorted by id
    std::vector<int> duplicates_;
};

// Families of the program's recipes.
std::span<const Recipe> lensFlareRecipes();
std::span<const Recipe> matterRecipes();
std::span<const Recipe> solidObjectRecipes();
