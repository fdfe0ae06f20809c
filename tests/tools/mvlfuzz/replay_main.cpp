// Replays fuzz inputs through the fuzz target without libFuzzer: every file
// named on the command line, or every file in a named folder.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sequence/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A path that stat cannot read counts as a file, so main reports it as unreadable instead of
// dropping it here.
bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Expands a folder by one level only; folders inside it are skipped.
void Collect(const std::string& path, std::vector<std::string>& files) {
    if (!IsFolder(path)) {
        files.push_back(path);
        return;
    }
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(path + "/" + name);
    }
    closedir(folder);
    // readdir promises no order, so sorting keeps the replay order the same between runs.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsFolder(name)) files.push_back(name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    programName = "mvlfuzz";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) Collect(argv[i], files);
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "mvlfuzz: cannot read %s\n", file.c_str());
            return 1;
        }
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s\n", file.c_str());
        // abort need not flush stdio, so without this the name of the failing input could be lost.
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    // Replaying nothing counts as failure, so an empty or unopenable folder does not pass
    // unnoticed.
    return files.empty() ? 1 : 0;
}
