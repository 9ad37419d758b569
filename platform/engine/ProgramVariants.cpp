/*
 * Builds one shader program for each requested combination of optional stages, all from a single
 * fragment source. program() tries the shared cache when a key is set, then its own map, and only
 * then has source() assemble the text to build.
 */
#include "platform/engine/ProgramVariants.h"

#include <utility>

#include "platform/engine/ShaderCache.h"

namespace engine {

ProgramVariants::ProgramVariants(std::string fragmentSource, std::vector<const char*> defines,
                                 const char* alwaysDefined, GLProgram::Output withoutStages)
    : fragmentSource_(std::move(fragmentSource)),
      defines_(std::move(defines)),
      alwaysDefined_(alwaysDefined),
      withoutStages_(withoutStages) {}

std::string ProgramVariants::source(Stages stages) const {
    std::string defines;
    auto define = [&defines](const char* name) {
        defines += "#define ";
        defines += name;
        defines += " 1\n";
    };
    if (alwaysDefined_) define(alwaysDefined_);
    // Bit i switches on defines_[i]: stages 5 (binary 101) emits entries 0 and 2.
    for (size_t i = 0; i < defines_.size(); ++i)
        if (stages & (Stages(1) << i)) define(defines_[i]);
    // The defines follow a #version line, which must come first.
    size_t at = 0;
    bool newline = false;
    const size_t start = fragmentSource_.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && fragmentSource_.compare(start, 8, "#version") == 0) {
        const size_t end = fragmentSource_.find('\n', start);
        at = end == std::string::npos ? fragmentSource_.size() : end + 1;
        // A #version line that ends the source without a line break needs one, or the first define
        // would join it.
        newline = end == std::string::npos;
    }
    std::string source;
    source.reserve(fragmentSource_.size() + defines.size() + 1);
    source.append(fragmentSource_, 0, at);
    if (newline) source += '\n';
    source += defines;
    source.append(fragmentSource_, at, std::string::npos);
    return source;
}

GLProgramPtr ProgramVariants::program(Stages stages) {
    // Unknown bits are dropped, so they cannot make a second entry for the same variant.
    stages &= all();
    const std::string key = sharedKey_.empty() ? std::string() : sharedKey_ + "/" + std::to_string(stages);
    if (!key.empty())
        if (GLProgramPtr shared = ShaderCache::sharedShaderCache().programForKey(key)) return shared;
    auto [it, added] = programs_.try_emplace(stages);
    // A null result from an earlier build is stored too, so this object does not retry a failed
    // build.
    if (!added) return it->second;
    GLProgramPtr program = GLProgram::build(shaders::kPositionTextureColorVert, source(stages));
    if (program && stages == 0) program->declareOutput(withoutStages_);
    if (program && !key.empty()) ShaderCache::sharedShaderCache().addProgram(program, key);
    it->second = program;
    return program;
}

} // namespace engine
