// Registration with the system. HKEY_LOCAL_MACHINE is redirected to a
// scratch key of this process, the Windows folder is a scratch folder, and
// the shortcut goes to the prefix's real programs folder and is removed.
#include "SystemRegistration.h"

#include "Exception.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <objidl.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the file byte for byte. A missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FullPath(const std::string& relative) {
    char buffer[MAX_PATH];
    DWORD n = GetFullPathNameA(relative.c_str(), MAX_PATH, buffer, nullptr);
    return std::string(buffer, n);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct Value {
    DWORD type = 0;
    DWORD size = 0;
    std::string bytes;
};

// Returns false if the key cannot be opened or the value cannot be read into 2048 bytes, and then
// `bytes` is left empty. On success `size` and `bytes` are exactly what the registry stored,
// including a string's terminating zero.
bool ReadValue(HKEY root, const std::string& key, const char* name, Value& out) {
    HKEY k;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    char data[2048];
    out.size = sizeof data;
    LONG rc = RegQueryValueExA(k, name, nullptr, &out.type, reinterpret_cast<BYTE*>(data), &out.size);
    RegCloseKey(k);
    out.bytes.assign(data, rc == ERROR_SUCCESS ? out.size : 0);
    return rc == ERROR_SUCCESS;
}

// Replaces a key's access list by one that grants everybody only `access`,
// and puts the old one back when it goes out of scope.
class RestrictedKey {
public:
    // The first `RegGetKeySecurity` call passes no buffer only to learn the size. The second saves
    // the current access list so the destructor can put it back.
    RestrictedKey(HKEY root, const std::string& path, REGSAM access) {
        EXPECT_EQ(RegOpenKeyExA(root, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &key_), ERROR_SUCCESS);
        DWORD size = 0;
        RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
        saved_.resize(size);
        EXPECT_EQ(RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data(), &size), ERROR_SUCCESS);

        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        // A single entry for Everyone, set with SET_ACCESS, becomes the whole new access list, so
        // only `access` is allowed to anyone.
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
        EXPLICIT_ACCESSA grant{};
        grant.grfAccessPermissions = access;
        grant.grfAccessMode = SET_ACCESS;
        grant.grfInheritance = NO_INHERITANCE;
        grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        grant.Trustee.ptstrName = static_cast<LPSTR>(everyone);
        PACL acl = nullptr;
        EXPECT_EQ(SetEntriesInAclA(1, &grant, nullptr, &acl), ERROR_SUCCESS);
        SECURITY_DESCRIPTOR sd;
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
        EXPECT_EQ(RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, &sd), ERROR_SUCCESS);
        LocalFree(acl);
        FreeSid(everyone);
    }
    ~RestrictedKey() {
        // Restores the saved list before closing. This runs at the end of each scope in the tests,
        // so the next case sees normal access again.
        RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, saved_.data());
        RegCloseKey(key_);
    }

private:
    HKEY key_ = nullptr;
    std::vector<BYTE> saved_;
};

class RegisterUninstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps scratch trees of runs in parallel apart.
        scratchPath_ = "Software\\SetupRegistrationTest\\" + std::to_string(GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, scratchPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &scratch_, nullptr),
                  ERROR_SUCCESS);
        HKEY uninstall;
        // The Uninstall key is made in advance below the redirected root, because the code under
        // test expects it to be present under HKEY_LOCAL_MACHINE.
        ASSERT_EQ(RegCreateKeyExA(scratch_, UninstallKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &uninstall,
                                  nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(uninstall);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch_), ERROR_SUCCESS);

        folder_ = FullPath("registration test") + "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        s_.WinDir = folder_ + "win dir\\";
        s_.SetupDir = folder_ + "package\\";
        CreateDirectoryA(s_.WinDir.c_str(), nullptr);
        CreateDirectoryA(s_.SetupDir.c_str(), nullptr);
        // The length is given so the embedded zero byte is kept; the copy to eraser.exe is then
        // checked byte for byte.
        std::ofstream(s_.SetupDir + "SETUP.UNI", std::ios::binary) << std::string("MZ uninstaller\0\x01\xff", 17);
        // Each test starts without an uninstaller in the Windows folder unless it writes one.
        DeleteFileA((s_.WinDir + "eraser.exe").c_str());
        s_.DestDir = "C:\\Program Files\\Tool\\";
        s_.AppName = "Tool";
        s_.AppVersion = "1.2";
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(scratch_);
        RegDeleteTreeA(HKEY_CURRENT_USER, scratchPath_.c_str());
    }

    // The application name is appended directly to the Uninstall path to form the entry's key.
    std::string EntryKey() const { return std::string(UninstallKeyPath) + s_.AppName; }

    void ExpectString(const char* name, const std::string& text) {
        Value v;
        ASSERT_TRUE(ReadValue(scratch_, EntryKey(), name, v)) << name;
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ));
        // A string value must count its terminating zero; "Tool 1.2" is stored as 9 bytes.
        EXPECT_EQ(v.size, text.size() + 1) << "stored with its terminating zero";
        EXPECT_EQ(v.bytes, text + '\0');
    }

    // Returns "" on success, so a failure reported with empty text would look like success.
    std::string Message() {
        try {
            RegisterUninstall(s_);
        } catch (const Exception& e) {
            return e.Message();
        }
        return "";
    }

    HKEY scratch_ = nullptr;
    std::string scratchPath_, folder_;
    RegistrationSettings s_;
};

TEST_F(RegisterUninstallTest, CopiesTheUninstallerAndWritesBothValuesUnquoted) {
    // The old file is longer than the new one, so equal contents also show that no tail of the old
    // file survives.
    std::ofstream(s_.WinDir + "eraser.exe", std::ios::binary) << "an older uninstaller, longer than the new one";
    ASSERT_EQ(Message(), "");
    EXPECT_EQ(ReadAll(s_.WinDir + "eraser.exe"), ReadAll(s_.SetupDir + "SETUP.UNI"));
    ExpectString("DisplayName", "Tool 1.2");
    // Neither the uninstaller's path nor the log's path is quoted, even though both may contain
    // blanks.
    ExpectString("UnInstallString", s_.WinDir + "eraser.exe KILL C:\\Program Files\\Tool\\uninstall.uif");
}

TEST_F(RegisterUninstallTest, ReusedKeyGetsNewValuesAndKeepsOthers) {
    HKEY entry;
    ASSERT_EQ(RegCreateKeyExA(scratch_, EntryKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(entry, "Publisher", 0, REG_SZ, reinterpret_cast<const BYTE*>("Someone"), 8);
    // The 26 bytes are the 25 characters plus the terminator. The shorter new name must replace
    // the whole old value.
    RegSetValueExA(entry, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Tool 0.9 with a long name"), 26);
    RegCloseKey(entry);
    s_.AppVersion = "";
    ASSERT_EQ(Message(), "");
    // An empty version still leaves the blank after the name. The unrelated Publisher value
    // survives, so the key is reused, not rebuilt.
    ExpectString("DisplayName", "Tool ");
    ExpectString("Publisher", "Someone");
}

TEST_F(RegisterUninstallTest, MissingUninstallerStopsBeforeTheRegistry) {
    DeleteFileA((s_.SetupDir + "SETUP.UNI").c_str());
    // The copy comes first, and its failure must leave no entry key behind.
    EXPECT_EQ(Message(), "Could not move uninstall executable to windows directory!");
    HKEY k;
    EXPECT_NE(RegOpenKeyExA(scratch_, EntryKey().c_str(), 0, KEY_READ, &k), ERROR_SUCCESS);
}

TEST_F(RegisterUninstallTest, RegistryFailuresNameTheirStep) {
    // No Uninstall key at all.
    RegDeleteTreeA(scratch_, "SOFTWARE");
    // Deleting SOFTWARE removes the Uninstall key. Creating the entry fails with the same
    // assertion text as when creation is denied below, and the text names that check's place in
    // the source.
    EXPECT_EQ(Message(), "Assertion failure (SystemRegistration.cpp, line 146)");
    HKEY uninstall;
    ASSERT_EQ(RegCreateKeyExA(scratch_, UninstallKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &uninstall, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(uninstall);
    {
        // The user may not create keys below Uninstall.
        RestrictedKey denied(scratch_, UninstallKeyPath, KEY_READ);
        EXPECT_EQ(Message(), "Assertion failure (SystemRegistration.cpp, line 146)");
    }
    {
        // The application's key exists and may only be read.
        HKEY entry;
        RegCreateKeyExA(scratch_, EntryKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &entry, nullptr);
        RegCloseKey(entry);
        RestrictedKey readOnly(scratch_, EntryKey(), KEY_READ);
        // With the key present but read-only, the failure moves on to writing the values, which is
        // the next check.
        EXPECT_EQ(Message(), "Assertion failure (SystemRegistration.cpp, line 147)");
    }
    // The uninstaller copied before the failure stays.
    EXPECT_TRUE(Exists(s_.WinDir + "eraser.exe"));
}

class CreateShellIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Shell links are COM objects, so COM must be set up first. `programs_` is the real
        // programs folder, into which the links go.
        ASSERT_TRUE(GetProgramsFolder(nullptr, programs_));
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        s_.DestDir = std::string(temp) + "shell icon test dest\\";
        CreateDirectoryA(s_.DestDir.c_str(), nullptr);
        s_.AppName = "Shell Icon Test Tool";
    }
    void TearDown() override {
        // Every logged link is deleted, so links made before a failed assertion do not stay in the
        // real programs folder.
        for (const std::string& p : logged_) DeleteFileA(p.c_str());
        CoUninitialize();
    }
    LogFileEvent Logger() {
        // Collects each path that `CreateShellIcon` reports instead of writing it to a log.
        return LogFileEvent([this](const std::string& path) { logged_.push_back(path); });
    }

    std::string programs_;
    RegistrationSettings s_;
    std::vector<std::string> logged_;
};

TEST_F(CreateShellIconTest, SavesALinkThatLoadsBackAndLogsItsPath) {
    struct Case {
        const char* folderName;
        const char* mainExe;
    } cases[] = {
        {"Shell Icon Test", "bin\\tool.exe"},
        {"", "tool.exe"},                  // a file named ".lnk"
        {"Shell Icon Test No Exe", ""},  // the link points at the folder
    };
    CreateDirectoryA((s_.DestDir + "bin").c_str(), nullptr);
    std::ofstream(s_.DestDir + "bin\\tool.exe") << "x";
    std::ofstream(s_.DestDir + "tool.exe") << "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderName);
        s_.FolderName = c.folderName;
        s_.MainExe = c.mainExe;
        logged_.clear();
        CreateShellIcon(nullptr, s_, Logger());
        // The link is named after the folder name. For example, the empty name gives
        // "<programs>\\.lnk".
        const std::string lnk = programs_ + "\\" + c.folderName + ".lnk";
        ASSERT_EQ(logged_, std::vector<std::string>{lnk});

        IShellLinkA* link = nullptr;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                               reinterpret_cast<void**>(&link))));
        IPersistFile* file = nullptr;
        link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        // Each char is widened on its own, which is right only for ASCII paths such as these.
        std::wstring wide(lnk.begin(), lnk.end());
        EXPECT_TRUE(SUCCEEDED(file->Load(wide.c_str(), STGM_READ)));
        char text[MAX_PATH] = {};
        link->GetPath(text, MAX_PATH, nullptr, 0);
        // With an empty `MainExe` this is `DestDir` itself, so the link points at the folder.
        std::string target = s_.DestDir + c.mainExe;
        EXPECT_STREQ(text, target.c_str());
        link->GetWorkingDirectory(text, MAX_PATH);
        // The working folder keeps its trailing backslash.
        EXPECT_EQ(text, s_.DestDir);
        link->GetDescription(text, MAX_PATH);
        EXPECT_EQ(text, s_.AppName);
        link->GetArguments(text, MAX_PATH);
        EXPECT_STREQ(text, "");
        file->Release();
        link->Release();
        DeleteFileA(lnk.c_str());
    }
}

TEST_F(CreateShellIconTest, UnknownProgramsFolderSavesNothingAnywhere) {
    s_.FolderName = "Shell Icon Test Nowhere";
    s_.MainExe = "tool.exe";
    // The fourth argument takes the place of the programs-folder lookup. By returning false it has
    // no folder to give, and nothing may be saved, not even relative to the root, the current
    // folder or the destination.
    CreateShellIcon(nullptr, s_, Logger(), [](HWND, std::string&) { return false; });
    EXPECT_TRUE(logged_.empty());
    for (const std::string& place : {programs_ + "\\", std::string("\\"), std::string(), s_.DestDir})
        EXPECT_FALSE(Exists(place + s_.FolderName + ".lnk")) << place;
}

TEST_F(CreateShellIconTest, AnErrorOnTheWayEndsTheStepQuietly) {
    s_.FolderName = "Shell Icon Test Throws";
    // The logger throws after being handed the path. `CreateShellIcon` must swallow this, and no
    // link may remain in the programs folder.
    EXPECT_NO_THROW(CreateShellIcon(nullptr, s_, LogFileEvent([](const std::string&) {
                                        throw Exception("log failed");
                                    })));
    EXPECT_FALSE(Exists(programs_ + "\\" + s_.FolderName + ".lnk"));
}

}  // namespace
