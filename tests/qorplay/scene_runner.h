/*
 * Tests write a script with WriteScene, hand the returned path to Play, and check the exit status
 * and both captured streams. Load and At then read pixels of the PNG files a run leaves. The files
 * go under TestDir, whose path comes from the process id and the running test's name, so calls
 * within one test share a directory. TestDir needs a running test, since it reads that test's
 * info.
 */
#pragma once
// Plays scene scripts through qorplay's main, in this process, into a fresh
// directory per test, and reads the frames back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_io.h"
#include "run.h"

namespace qorplaytest {

struct Played {
    int status = 0;
    std::string out, err;
};

// This program's scratch directory, removed when the program ends.
inline std::filesystem::path ScratchRoot() {
    // Built on first use and destroyed at program exit; the error_code overload keeps a failed
    // removal from throwing out of the destructor.
    static const struct Root {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("qorplay_test_" + std::to_string(getpid()));
        ~Root() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } root;
    return root.path;
}

inline std::filesystem::path TestDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise make nested
    // directories.
    for (char& c : name)
        if (c == '/') c = '_';
    const auto dir = ScratchRoot() / name;
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string WriteScene(const std::string& text, const std::string& name = "scene.qor") {
    const auto path = TestDir() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path.string();
}

inline Played Play(const std::string& scene, std::vector<std::string> args = {}) {
    std::vector<std::string> words{"qorplay", "--quiet"};
    words.insert(words.end(), args.begin(), args.end());
    words.push_back(scene);
    std::vector<const char*> argv;
    // The pointers stay valid because words no longer grows.
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::ostringstream out, err;
    Played p;
    p.status = qorplay::Main(static_cast<int>(argv.size()), argv.data(), out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline qorplay::Image Load(const std::filesystem::path& path) {
    qorplay::Image image;
    std::string error;
    EXPECT_TRUE(qorplay::ReadPng(path.string(), &image, &error)) << path << ": " << error;
    return image;
}

inline Rgb At(const qorplay::Image& image, int x, int y) {
    // A point outside the picture gives -1, which equals no real channel value, so a comparison
    // fails instead of reading past the buffer.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace qorplaytest
