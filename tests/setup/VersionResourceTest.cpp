// setup.exe's version information and icon, read back from the built file
// the way Windows reads them for the file's properties and Explorer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Relative to the current folder of the test run.
const char* const Program = "bin\\setup.exe";

TEST(SetupResources, VersionInformation) {
    DWORD ignored = 0;
    // A size of 0 means the file or its version resource is missing; the error code is printed.
    DWORD size = GetFileVersionInfoSizeA(Program, &ignored);
    ASSERT_GT(size, 0u) << GetLastError();
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(Program, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // 0xFEEF04BD is the fixed signature every VS_FIXEDFILEINFO carries.
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG(low, high): major is the high word and minor the low; patch is the high word of the
    // LS part. For 2.5.1, MS is 0x00020005 and LS 0x00010000.
    const DWORD ms = MAKELONG(SETUP_VERSION_MINOR, SETUP_VERSION_MAJOR), ls = MAKELONG(0, SETUP_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // The strings are found through the translation the resource declares.
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // Exactly one translation: two WORDs, language then code page.
    ASSERT_EQ(length, 4u);
    char block[64];
    // Language and code page as eight hex digits name the string block, such as 040904b0.
    wsprintfA(block, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    const struct {
        const char* name;
        std::string value;
    } strings[] = {
        {"FileDescription", "Setup"},           {"OriginalFilename", "setup.exe"},
        {"FileVersion", SETUP_VERSION},         {"ProductVersion", SETUP_VERSION},
    };
    for (const auto& s : strings) {
        char* text = nullptr;
        EXPECT_TRUE(VerQueryValueA(info.data(), (std::string(block) + s.name).c_str(), reinterpret_cast<void**>(&text),
                                   &length))
            << s.name;
        // text stays null when the query fails, so it is checked before use.
        EXPECT_EQ(text ? std::string(text) : std::string(), s.value) << s.name;
    }
}

TEST(SetupResources, IconInBothSizes) {
    // Loaded as data only, so the image's resources are read without running its code.
    HMODULE image = LoadLibraryExA(Program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    for (int size : {16, 32}) {
        // Icon resource 1 at each requested size; the colour bitmap's dimensions must equal that
        // size.
        HICON icon = static_cast<HICON>(LoadImageA(image, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO parts{};
        ASSERT_TRUE(GetIconInfo(icon, &parts));
        BITMAP colour{};
        GetObjectA(parts.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        // GetIconInfo creates both bitmaps, which the caller must delete.
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(icon);
    }
    FreeLibrary(image);
}

}  // namespace
