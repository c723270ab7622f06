/*
 * Checks ReadProfileString, ReadProfilePath and ResolveProfilePath against INI files written into
 * a temporary directory. The fixture's read pads every buffer with eight guard bytes and checks
 * them after each call, so every test also catches a write past size. value and keys build on read
 * and store the returned length for comparison. Cases cover parsing rules, files that cannot be
 * read normally, content past kMaxProfileSize, small buffers, name lists and where a bare file
 * name is looked up.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "platform/Profile.h"
#include "testlib/TestSupport.h"

using platform::ReadProfileString;

namespace {

class ProfileReading : public ::testing::Test {
protected:
    // What a read of size bytes leaves in the buffer; nothing is ever written past it.
    std::string read(const char* section, const char* key, const char* fallback, std::uint32_t size)
    {
        // The 8 bytes past size start as '#' and must still be '#' afterwards.
        std::string buffer(size + 8, '#');
        length = ReadProfileString(section, key, fallback, buffer.data(), size, path.c_str());
        EXPECT_EQ(buffer.substr(size), std::string(8, '#'));
        return buffer.substr(0, size);
    }
    std::string value(const char* section, const char* key, const char* fallback = "dflt",
                      std::uint32_t size = 260)
    {
        // c_str cuts at the first zero, as a C caller would read it; length must equal that, so
        // the return excludes the terminator.
        const std::string text = read(section, key, fallback, size).c_str();
        EXPECT_EQ(length, text.size());
        return text;
    }

    // The key-name list as "a|b|" (each name ended by "|"), checking the closing empty name.
    std::string keys(const char* section, std::uint32_t size = 1024)
    {
        // A null key asks for the zero-separated list of key names.
        const std::string buffer = read(section, nullptr, "", size);
        std::string list;
        std::size_t at = 0;
        // Walks the zero-ended names until an empty one; for "ab\0c\0\0" it yields "ab|c|" and
        // stops with at = 5 on the closing zero, inside the buffer.
        for (std::string name; at < size && buffer[at] != '\0'; at += name.size() + 1) {
            list += (name = buffer.c_str() + at) + "|";
        }
        EXPECT_LT(at, size) << "list not closed by an empty name";
        return list;
    }

    testsupport::TempDirectory dir;
    std::string path;
    std::uint32_t length = 0; // returned by the last read
};

TEST_F(ProfileReading, ReadsValuesOfWellAndBadlyFormedRegularFilesOnlySoFar)
{
    // Each case is a label, the file content, section, key and the expected value, with "dflt" as
    // the fallback.
    const std::tuple<const char*, std::string, const char*, const char*, const char*> cases[] = {
        {"names in any case", "[Paths]\nDll = /opt/tessel/ \n", "paths", "DLL", "/opt/tessel/"},
        {"blanks and quotes", "  [ S ]  \r\n\t k \t=\t \"quoted value \" \r\n", "S", "k",
         "quoted value "},
        {"single quotes", "[S]\nk='single'\n", "S", "k", "single"},
        {"unclosed quote", "[S]\nk=\"open\r\n", "S", "k", "\"open"},
        {"mismatched quotes", "[S]\nk=\"mixed'\n", "S", "k", "\"mixed'"},
        {"empty value is a value", "[S]\nk=\n", "S", "k", ""},
        {"commented key", "[S]\n  ; k=also\njust text\nkey=real\n", "S", "k", "dflt"},
        {"from the first equals", "[S]\nk = a=b ; not a comment\n", "S", "k",
         "a=b ; not a comment"},
        {"text after a section", "[T] trailing\nx=1\n", "T", "x", "1"},
        {"missing section", "[S]\nk=v\n", "T", "k", "dflt"},
        {"missing key", "[S]\nk=v\n", "S", "other", "dflt"},
        {"no sections", "k=v\nother=w\n", "S", "k", "dflt"},
        {"first key wins", "[S]\nk=first\nk=second\n", "S", "k", "first"},
        {"first section wins", "[S]\nk=1\n[T]\n[s]\nk=third\nonly=later\n", "S", "only", "dflt"},
        {"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"zero byte ends a line", std::string("[S]\nk=a\0b\n", 10), "S", "k", "a"},
        {"high bytes", "[S]\nz=\xff\xfe\n", "S", "z", "\xff\xfe"},
    };
    // Lines that match neither section nor key syntax are skipped. Duplicate sections match
    // case-insensitively, but only the first is searched, so "only" under the later [s] takes the
    // default.
    for (const auto& [what, content, section, key, expected] : cases) {
        SCOPED_TRACE(what);
        path = dir.write("a.ini", content);
        EXPECT_EQ(value(section, key), expected);
    }

    path = dir.write("a.ini", "[S]\nk=v\n");
    // A null fallback reads as an empty string.
    EXPECT_EQ(value("S", "other", nullptr), "");
    // A FIFO without a writer would block the read for good, a device never end.
    ASSERT_EQ(mkfifo((dir.path() + "fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.path() + "zero.ini");
    for (const char* name : {"absent.ini", "", "fifo.ini", "zero.ini"}) {
        path = dir.path() + name;
        EXPECT_EQ(value("S", "k"), "dflt") << name;
        EXPECT_EQ(keys("S"), "") << name;
    }
    // What lies past the bound takes its default.
    path = dir.write("huge.ini",
                     "[S]\nk=near\n" + std::string(platform::kMaxProfileSize, '\n') + "far=x\n");
    EXPECT_EQ(value("S", "k"), "near");
    EXPECT_EQ(value("S", "far"), "dflt");
}

TEST_F(ProfileReading, CutsValuesToTheBufferWithTerminatorAndNameListsWhole)
{
    path = dir.write("a.ini",
                     "[S]\nk=abcdefghijklmnop\nlong=" + std::string(100000, 'v') + "\nafter=ok\n");
    // Twelve bytes keep 11 characters and a terminator; one byte keeps only the terminator; the
    // fallback is cut the same way, 5 bytes giving "0123".
    EXPECT_EQ(value("S", "k", "", 12), "abcdefghijk");
    EXPECT_EQ(value("S", "k", "", 1), "");
    EXPECT_EQ(value("S", "missing", "0123456789abcdef", 5), "0123");
    EXPECT_EQ(value("S", "long", "", 260), std::string(259, 'v'));
    EXPECT_EQ(value("S", "after"), "ok") << "lines of any length are read";
    char untouched = 'x';
    // A zero size writes nothing and returns 0.
    EXPECT_EQ(ReadProfileString("S", "k", "", &untouched, 0, path.c_str()), 0u);
    EXPECT_EQ(untouched, 'x');
    // A path that does not fit its buffer is unset, not cut.
    path = dir.write("p.ini", "[P]\nfits=" + std::string(259, 'f') +
                                  "\ncut=" + std::string(260, 'c') + "\n");
    char buffer[260];
    // 259 characters plus the terminator fill the 260-byte buffer exactly; 260 do not fit, so 0 is
    // returned and the buffer is left empty.
    EXPECT_EQ(platform::ReadProfilePath("P", "fits", buffer, sizeof buffer, path.c_str()), 259u);
    EXPECT_EQ(std::string(buffer), std::string(259, 'f'));
    EXPECT_EQ(platform::ReadProfilePath("P", "cut", buffer, sizeof buffer, path.c_str()), 0u);
    EXPECT_STREQ(buffer, "");

    // Key and section names are listed each ended by a zero, and cut whole.
    path = dir.write("a.ini",
                     "[HEADERS]\nOne=a.h\n;c=1\njust text\ntwo = b.h\nONE=dup.h\n[Other]\nthree=c\n"
                     "[headers]\nlater=1\n");
    // The section is found case-insensitively and blanks around "two" are trimmed. The comment
    // line, the plain text, the duplicate "ONE" and the keys of the later [headers] are all left
    // out.
    EXPECT_EQ(keys("headers"), "One|two|");
    EXPECT_EQ(keys("missing"), "");
    // A null section lists the section names, each once.
    EXPECT_EQ(keys(nullptr), "HEADERS|Other|");
    // The empty key name is skipped and the zero byte ends its line, so "x=1" is never read and
    // only k is listed.
    path = dir.write("b.ini", std::string("[S]\n=empty\n\0x=1\nk=2\n", 20));
    EXPECT_EQ(keys("S"), "k|");
    path = dir.write("c.ini", "[S]\nalpha=1\nbeta=2\ngamma=3\n");
    // When the list does not fit, the last name is cut to leave room for its zero and the closing
    // one, returning size - 2: 9 bytes hold "alpha", "b" and two zeros and return 7. At 18
    // everything fits and 17 is returned.
    const std::tuple<std::uint32_t, const char*, std::uint32_t> cases[] = {
        {9, "alpha|b|", 7},
        {18, "alpha|beta|gamma|", 17},
        {17, "alpha|beta|gamm|", 15},
        {2, "", 0}};
    for (const auto& [size, list, returned] : cases) {
        EXPECT_EQ(keys("S", size), list) << size;
        EXPECT_EQ(length, returned) << size;
    }
}

// A name without a folder is read from $XDG_CONFIG_HOME/harbor, or else ~/.config/harbor.
TEST_F(ProfileReading, NameWithoutDirectoryIsReadFromTheConfigFolder)
{
    // The test program's own environment; the variables are put back at the end.
    const std::string xdg = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    // Saved so the test program's HOME is restored at the end.
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    std::filesystem::create_directories(dir.path() + "config/harbor");
    std::filesystem::create_directories(dir.path() + "home/.config/harbor");
    dir.write("config/harbor/Harbor.ini", "[S]\nk=from-xdg\n");
    dir.write("home/.config/harbor/Harbor.ini", "[S]\nk=from-home\n");
    // Both folders hold a Harbor.ini, so the value read shows which one wins.
    setenv("XDG_CONFIG_HOME", (dir.path() + "config").c_str(), 1);
    setenv("HOME", (dir.path() + "home").c_str(), 1);
    path = "Harbor.ini";
    EXPECT_EQ(value("S", "k"), "from-xdg");
    EXPECT_EQ(platform::ResolveProfilePath("Harbor.ini"), dir.path() + "config/harbor/Harbor.ini");
    // With XDG_CONFIG_HOME unset the lookup falls back to HOME/.config/harbor.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(value("S", "k"), "from-home");
    // A name with any folder part, relative or absolute, is returned unchanged.
    EXPECT_EQ(platform::ResolveProfilePath("./Harbor.ini"), "./Harbor.ini");
    EXPECT_EQ(platform::ResolveProfilePath("/etc/x.ini"), "/etc/x.ini");
    setenv("HOME", home.c_str(), 1);
    if (!xdg.empty()) {
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    }
}

} // namespace
