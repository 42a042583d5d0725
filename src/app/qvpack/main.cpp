// qvpack: makes the distribution directory that setup installs from, as a step of the build.
//   qvpack DIRECTORY [NAME=SOURCE | --plain NAME=SOURCE]...
// NAME=SOURCE packs SOURCE as the file list's row NAME; --plain copies SOURCE into the directory as NAME.
#include "install/Distribution.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qvpack DIRECTORY [NAME=SOURCE | --plain NAME=SOURCE]...\n");
    return 2;
  }
  std::vector<TDistributionFile> rows, plain;
  for (int index = 2; index < argc; ++index) {
    const bool isPlain = std::strcmp(argv[index], "--plain") == 0;
    if (isPlain && ++index == argc)
      break;
    const std::string argument = argv[index];
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "qvpack: %s is not NAME=SOURCE\n", argument.c_str());
      return 2;
    }
    (isPlain ? plain : rows).push_back({argument.substr(0, equals), argument.substr(equals + 1)});
  }
  const TDistributionResult result = MakeDistribution(argv[1], rows, plain);
  if (!result.ok) {
    std::fprintf(stderr, "qvpack: %s\n", result.error.c_str());
    return 1;
  }
  return 0;
}
