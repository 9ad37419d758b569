#pragma once
// Programs over the standard vertex shader made from one fragment source
// with a chosen set of its optional stages: the source tests each stage's
// define with #ifdef, and the variant for a set of stages defines theirs
// ("#define NAME 1", after the source's #version line if it has one). Each
// variant is built once, when first asked for.
//
// An effect states its stages in one table of ProgramStage rows: the define
// and whether the stage changes anything at the uniform values its draw
// sets. neededStages picks the variant from the same values the draw sets,
// so the variant never leaves out a stage the values need.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/GLProgram.h"

namespace engine {

template <class Values>
struct ProgramStage {
    const char* define;
    // False when the stage leaves every fragment as it is at `values`.
    bool (*needed)(const Values& values);
};

class ProgramVariants {
public:
    using Stages = unsigned;  // bit i: the i-th define

    ProgramVariants() = default;
    // `alwaysDefined`, when given, is defined in every variant, first.
    // `withoutStages` is what the variant without any stage computes, for
    // the batch (GLProgram::declareOutput).
    ProgramVariants(std::string fragmentSource, std::vector<const char*> defines, const char* alwaysDefined = nullptr,
                    GLProgram::Output withoutStages = GLProgram::Output::Other);
    template <class Values, size_t N>
    ProgramVariants(std::string fragmentSource, const ProgramStage<Values> (&stages)[N],
                    const char* alwaysDefined = nullptr, GLProgram::Output withoutStages = GLProgram::Output::Other)
        : ProgramVariants(std::move(fragmentSource), definesOf(stages), alwaysDefined, withoutStages) {}

    // Variants kept in the shader cache under `key` and the stages, so that
    // every ProgramVariants sharing the key uses one program per variant
    // (dropped with the context, as the cache's programs are). For programs
    // whose every draw sets all of their uniforms.
    void shareThrough(std::string key) { sharedKey_ = std::move(key); }

    // Every stage.
    Stages all() const { return defines_.empty() ? 0 : Stages((1ull << defines_.size()) - 1); }
    // The variant with `stages`, null when its source does not build (the
    // driver's log written once; later calls give null without building).
    GLProgramPtr program(Stages stages);
    // Whether `stages` was asked for before.
    bool tried(Stages stages) const { return programs_.count(stages & all()) != 0; }
    // The fragment source of the variant with `stages`.
    std::string source(Stages stages) const;

    // The stages `values` need, by the table's rows.
    template <class Values, size_t N>
    static Stages neededStages(const ProgramStage<Values> (&stages)[N], const Values& values) {
        Stages s = 0;
        for (size_t i = 0; i < N; ++i)
            if (stages[i].needed(values)) s |= Stages(1) << i;
        return s;
    }

private:
    template <class Values, size_t N>
    static std::vector<const char*> definesOf(const ProgramStage<Values> (&stages)[N]) {
        std::vector<const char*> names;
        for (const auto& s : stages) names.push_back(s.define);
        return names;
    }

    std::string fragmentSource_;
    std::vector<const char*> defines_;
    const char* alwaysDefined_ = nullptr;
    GLProgram::Output withoutStages_ = GLProgram::Output::Other;
    std::string sharedKey_;
    std::map<Stages, GLProgramPtr> programs_;
};

} // namespace engine
