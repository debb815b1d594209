// Helpers shared by the test programs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// A read-only stream over a copy of `bytes` (fmemopen); close with fclose.
FILE* openBytes(const std::vector<unsigned char>& bytes);

// The whole content of a file; empty when it cannot be read.
std::vector<unsigned char> readFile(const std::string& path);

// A fresh empty directory under the system's temporary folder.
std::string makeTempDir();

}  // namespace testsupport
