#include <string>

#include "compiler/mvl_compiler.h"

bool MVLCompiler::Run() {
    throw std::string("MVLCompiler::Run(): not available yet");
}
