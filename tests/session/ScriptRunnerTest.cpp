/*
 * Drives the session's translate and run calls against the recording library, once with memory
 * working files and once with disk ones. Each test sets what a library slot returns through
 * lib().results, calls a BrickSession method, then reads lib().calls and the captured texts to see
 * what reached the library and which workspace entry the returned handle belongs to. Every handle
 * a test receives is released with ReleaseReaderWriter, since the fixture's tear-down expects no
 * workspace object to outlive the session. A separate fixture covers a disk-mode working file that
 * cannot be written whole.
 */
#include <functional>
#include <tuple>

#include "SessionFixture.h"
#include "errors/ErrorSink.h"
#include "errors/ErrorText.h"

using namespace errors;

namespace {

// A library failure code the tests inject; the cast keeps its bit pattern in the signed Long.
constexpr Long kTranslateError = static_cast<Long>(0xE0050C10u);

class ScriptRunner : public SessionModeTest {
protected:
    // true opens with the fixture's default MEMFILES=TRUE; false mounts the working files under
    // tmp/ and fw/ of the scratch directory.
    BrickSession& openMode() { return GetParam() ? open() : openDisk(); }
};
// Name turns the bool into the "Memory" and "Disk" suffixes of the test names.
INSTANTIATE_TEST_SUITE_P(WorkingFiles, ScriptRunner, ::testing::Bool(), ScriptRunner::Name);

// Each operation hands the library its text, the file to translate into and its kind's types.
TEST_P(ScriptRunner, EachOperationTranslatesItsKindIntoItsWorkingFile)
{
    BrickSession& s = openMode();
    const std::string image = dir.write("Firm0309.kvo", "S0 firmware image");
    const std::string host = dir.write("First.onyx2", "first file");
    // Per case: a label, the brick type the library must receive, the source and target types it
    // must see, the text it must be handed, the entry the returned handle must sit on, and the
    // call itself. For firmware the expected text is the image file's content, so the library
    // reads the host file rather than a copy.
    const std::tuple<const char*, Long, Long, Long, const char*, DirEnt*,
                     std::function<Long(ReaderWriter**)>>
        cases[] = {{"text", 5, 2, 4, "short", s.objectEntry(),
                    [&](auto out) { return TranslateText(s, 5, 2, "short", out); }},
                   {"listing", 4, 1, 7, "macro", s.objectEntry(),
                    [&](auto out) { return s.TranslateToCsv(4, "macro", out, nullptr); }},
                   {"firmware", 6, 5, 4, "S0 firmware image", s.firmwareEntry(),
                    [&](auto out) { return s.CompileFirmware(image.c_str(), out); }},
                   {"file", 6, 1, 4, "first file", s.objectEntry(),
                    [&](auto out) { return CompileFile(s, 6, 1, host, out); }}};
    // Without a place to put the handle it is released, not leaked (checked at tear-down); the
    // shorter texts that follow replace this one whole.
    ASSERT_EQ(TranslateText(s, 6, 1, "a much longer script text", nullptr), 0);
    // A non-zero value that no operation would make up, so each call is shown to pass the
    // library's return through unchanged.
    lib().results[tessel::SlotTranslate] = 0x2005;
    for (const auto& [what, brickType, sourceType, targetType, text, entry, operation] : cases) {
        SCOPED_TRACE(what);
        ReaderWriter* code = nullptr;
        EXPECT_EQ(operation(&code), 0x2005);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->dirEnt(), entry);
        EXPECT_EQ(lib().calls[tessel::SlotTranslate].numbers[0], brickType);
        EXPECT_EQ(lib().sourceType, sourceType);
        EXPECT_EQ(lib().targetType, targetType);
        EXPECT_STREQ(lib().sourceText, text);
        // The recording library writes "cmd " before the source it was given, so this shows the
        // handle reads back the very file the library translated into.
        EXPECT_EQ(contentOf(code), std::string("cmd ") + text);
        BrickSession::ReleaseReaderWriter(&code);
    }
    // The linked host files are read, never written, and the editor's text goes back into
    // the session's own source file.
    EXPECT_EQ(std::string(find("/Script/Firmware/Onyx2firm.kvo")->fileName()), image);
    EXPECT_EQ(std::string(find("/Script/Temp/source.txt")->fileName()), host);
    // A plain text translation puts the session's own source entry back in place of the linked
    // host file.
    ASSERT_EQ(TranslateText(s, 6, 1, "editor text", nullptr), 0x2005);
    EXPECT_EQ(find("/Script/Temp/source.txt"), s.sourceEntry());
    EXPECT_EQ(dir.read("First.onyx2"), "first file");

    // The full form passes the sink and the two extra handles on to the library as pointers 2, 3
    // and 4 of the recorded call.
    ErrorSink sink;
    ReaderWriter* extra1 = s.resultEntry()->open(0);
    ReaderWriter* extra2 = s.firmwareEntry()->open(0);
    EXPECT_EQ(s.TranslateText(5, 2, "x", nullptr, &sink, extra1, extra2), 0x2005);
    const RecordedCall& call = lib().calls[tessel::SlotTranslate];
    EXPECT_EQ(call.pointers[2], static_cast<IError*>(&sink));
    EXPECT_EQ(call.pointers[3], extra1);
    EXPECT_EQ(call.pointers[4], extra2);
    for (ReaderWriter* handle : {extra1, extra2}) {
        BrickSession::ReleaseReaderWriter(&handle);
    }
}

// Code needs no translation: the file itself comes back, and its commands are counted.
TEST_P(ScriptRunner, CodeTypeReturnsTheFileItselfUntranslatedAndCountsItsCommands)
{
    BrickSession& s = openMode();
    ReaderWriter* code = nullptr;
    // Text, expected byte size and expected command count. Only whole "cmd" runs count, so "cm d"
    // and "c md" in the third case add nothing.
    const std::tuple<const char*, std::int32_t, std::int32_t> cases[] = {
        {"", 0, 0}, {"cmd 1,2;cmd 3", 13, 2}, {"cmdcmdcm d c md", 15, 2}};
    for (const auto& [text, size, commands] : cases) {
        SCOPED_TRACE(text);
        // Type 4 is code: the text is stored in the source entry as it is and the library is not
        // called.
        ASSERT_EQ(TranslateText(s, 6, 4, text, &code), 0);
        EXPECT_EQ(code->dirEnt(), s.sourceEntry());
        EXPECT_EQ(contentOf(code), text);
        EXPECT_EQ(BrickSession::ContentSize(code), size);
        EXPECT_EQ(BrickSession::CountCommands(code), commands);
        BrickSession::ReleaseReaderWriter(&code);
    }
    // A code-type file compile returns the linked host file itself; the zero translate count shows
    // the library never ran.
    const std::string host = dir.write("prog.bin", "cmd a cmd b cmd c");
    EXPECT_EQ(CompileFile(s, 6, 4, host, &code), 0);
    EXPECT_EQ(std::string(code->dirEnt()->fileName()), host);
    EXPECT_EQ(BrickSession::CountCommands(code), 3);
    EXPECT_EQ(lib().calls[tessel::SlotTranslate].count, 0);
    BrickSession::ReleaseReaderWriter(&code);

    code = s.CreateMemoryFile("bytes.bin", "/Extra/")->open(4);
    ASSERT_EQ(code->openWrite(), RwOk);
    // Eleven bytes with a zero in the middle; the size counts them all while the command count
    // stops at the zero.
    code->write("cmd\0cmd cmd", 11);
    code->close();
    EXPECT_EQ(BrickSession::ContentSize(code), 11);
    EXPECT_EQ(BrickSession::CountCommands(code), 1); // counting stops at the zero byte
    BrickSession::ReleaseReaderWriter(&code);
    EXPECT_EQ(BrickSession::CountCommands(nullptr), 0);

    // Release keeps a handle others still hold.
    code = s.sourceEntry()->open(1);
    // The extra reference means the first release only drops this holder's share and leaves the
    // pointer set; the second frees the handle and nulls it.
    code->addRef();
    ReaderWriter* mine = code;
    BrickSession::ReleaseReaderWriter(&mine);
    EXPECT_EQ(mine, code);
    BrickSession::ReleaseReaderWriter(&mine);
    EXPECT_EQ(mine, nullptr);
}

TEST_P(ScriptRunner, ExecCodePassesItsArgumentsEmptiesTheResultFileFirstAndFailuresGiveNoHandle)
{
    BrickSession& s = openMode();
    ReaderWriter* code = nullptr;
    ASSERT_EQ(TranslateText(s, 6, 1, "sound 3", &code), 0);
    // The library will return 0x55 and write -9 through the result pointer, so both are shown to
    // come back to the caller unchanged.
    lib().results[tessel::SlotExec] = 0x55;
    lib().resultNumber = -9;
    Long result = 0;
    int context = 0;
    EXPECT_EQ(s.ExecCode(17, code, &result, nullptr, SomeCallback, &context), 0x55);
    const RecordedCall& call = lib().calls[tessel::SlotExec];
    EXPECT_EQ(call.pointers[0], code);
    EXPECT_EQ(call.pointers[2], nullptr); // no result file asked for
    EXPECT_EQ(call.pointers[4], &context);
    EXPECT_EQ(result, -9);
    EXPECT_STREQ(lib().codeText, "cmd sound 3");
    BrickSession::ReleaseReaderWriter(&code);

    // The result file reaches the library empty, and comes back whatever the result.
    const std::pair<const char*, Long> runs[] = {{"first answer, long", 0},
                                                 {"second", kTranslateError}};
    // The longer answer comes first, so the second run shows the result file was emptied before
    // the library wrote; a failure code still yields the file.
    for (const auto& [answer, returns] : runs) {
        SCOPED_TRACE(answer);
        std::snprintf(lib().resultText, sizeof lib().resultText, "%s", answer);
        lib().results[tessel::SlotExec] = returns;
        ReaderWriter* resultFile = nullptr;
        // No code handle is given; only the result file is asked for here.
        EXPECT_EQ(s.ExecCode(1, nullptr, nullptr, &resultFile, nullptr, nullptr), returns);
        EXPECT_EQ(lib().resultSizeOnEntry, 0);
        ASSERT_NE(resultFile, nullptr);
        EXPECT_EQ(resultFile->dirEnt(), s.resultEntry());
        EXPECT_EQ(contentOf(resultFile), answer);
        BrickSession::ReleaseReaderWriter(&resultFile);
    }

    // A failed translation returns the library's code and no handle, and nothing runs.
    lib().results[tessel::SlotTranslate] = kTranslateError;
    // The library reports position 42, which must reach the sink along with the failure code.
    lib().errorPosition = 42;
    ErrorSink sink;
    // A non-null sentinel, so the test proves a failure writes nullptr into the out-parameter.
    code = reinterpret_cast<ReaderWriter*>(0x1);
    // Compared after the failed call to show it leaves no workspace object behind.
    const std::int64_t live = workspace::LiveObjectCount();
    const int execs = lib().calls[tessel::SlotExec].count;
    EXPECT_EQ(s.TranslateText(6, 1, "bad", &code, &sink, nullptr, nullptr), kTranslateError);
    EXPECT_EQ(code, nullptr);
    EXPECT_EQ(sink.GetPosition(), 42);
    EXPECT_EQ(sink.GetValue(), kTranslateError);
    EXPECT_EQ(workspace::LiveObjectCount(), live);

    code = reinterpret_cast<ReaderWriter*>(0x1);
    // A host file that does not exist: the compile fails and must not create the file while
    // trying.
    const std::string missing = dir.path() + "missing.onyx2";
    EXPECT_EQ(CompileFile(s, 6, 1, missing, &code), kTranslateError);
    EXPECT_EQ(code, nullptr);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(s.CompileFirmware(missing.c_str(), &code), kTranslateError);
    EXPECT_EQ(code, nullptr);
    // RunImmediate fails at its translation, so the unchanged exec count shows nothing was run.
    EXPECT_EQ(s.RunImmediate(8, "sound 4", nullptr), kTranslateError);
    EXPECT_EQ(lib().calls[tessel::SlotExec].count, execs);
}

// Not parameterised: only disk working files can meet a full disk.
class ScriptRunnerFiles : public SessionTest {};

TEST_F(ScriptRunnerFiles, AWorkingFileTheDiskTakesOnlyPartOfFailsTheCall)
{
    BrickSession& s = openDisk();
    // 64 KiB of text, large enough that the full disk accepts only part of the working file.
    const std::string text(64 * 1024, 'c');
    ReaderWriter* code = nullptr;
    Long result = 0;
    {
        testsupport::FullDisk disk;
        result = TranslateText(s, 6, tessel::FileCode, text.c_str(), &code);
    }
    // Compared as unsigned because kWriteFailed is an unsigned code and Long is signed.
    EXPECT_EQ(static_cast<std::uint32_t>(result), BrickSession::kWriteFailed);
    EXPECT_EQ(code, nullptr);
    EXPECT_STREQ(GetErrorText(result, nullptr),
                 "Error (0xe0050c88) from Tessel tsl: could not write a working file in tessel");
}

} // namespace
