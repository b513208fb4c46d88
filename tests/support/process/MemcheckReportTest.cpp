// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Reading Memcheck's XML: a reader that dropped records or frames would let
// the Valgrind run pass whatever it found.
#include "process/MemcheckReport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The shape Valgrind 3.19 writes, cut to what matters: one invalid read with
// the stack of the block's free as a second stack, one leak whose frames need
// their entities decoded, and the counts that follow the records.
const std::string kReport = R"(<?xml version="1.0"?>
<valgrindoutput>
<protocolversion>4</protocolversion>
<status><state>RUNNING</state></status>
<error>
  <unique>0x1</unique>
  <tid>1</tid>
  <kind>InvalidRead</kind>
  <what>Invalid read of size 4</what>
  <stack>
    <frame><ip>0x109F2C</ip><obj>/build/velmora6</obj><fn>CScreen::Present()</fn></frame>
    <frame><ip>0x10A001</ip><obj>/build/velmora6</obj><fn>main</fn></frame>
  </stack>
  <auxwhat>Address 0x4a8b040 is 0 bytes inside a block of size 16 free'd</auxwhat>
  <stack>
    <frame><ip>0x484B27F</ip><obj>/usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so</obj><fn>free</fn></frame>
  </stack>
</error>
<error>
  <unique>0x2</unique>
  <tid>1</tid>
  <kind>Leak_DefinitelyLost</kind>
  <xwhat>
    <text>16 bytes in 1 blocks are definitely lost in loss record 1 of 1</text>
    <leakedbytes>16</leakedbytes>
    <leakedblocks>1</leakedblocks>
  </xwhat>
  <stack>
    <frame><ip>0x4846FA3</ip><obj>/usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so</obj><fn>operator new[](unsigned long)</fn></frame>
    <frame><ip>0x109B11</ip><obj>/build/velmora6</obj><fn>std::vector&lt;int, std::allocator&lt;int&gt; &gt;::push_back(int const&amp;)</fn><dir>/src/app</dir><file>Run.cpp</file><line>12</line></frame>
    <frame><ip>0x4D58249</ip><obj>/usr/lib/x86_64-linux-gnu/libc.so.6</obj><fn>(below main)</fn></frame>
  </stack>
</error>
<status><state>FINISHED</state></status>
<errorcounts>
  <pair><count>1</count><unique>0x1</unique></pair>
</errorcounts>
<suppcounts>
</suppcounts>
</valgrindoutput>
)";

// A record in one line: its kind, whether it is a leak, its description,
// then each stack's functions from the innermost out.
std::string Summary(const MemcheckError& error)
{
    std::string text = error.kind + (IsLeak(error) ? " (leak) " : " (error) ") + error.what;
    for (const auto& stack : error.stacks) {
        text += " |";
        for (const MemcheckFrame& frame : stack)
            text += " " + frame.fn + ";";
    }
    return text;
}

TEST(MemcheckReportTest, ReadsEveryRecordWithItsStacksAndFrames)
{
    const std::vector<std::string> expected{
        "InvalidRead (error) Invalid read of size 4 | CScreen::Present(); main; | free;",
        "Leak_DefinitelyLost (leak) 16 bytes in 1 blocks are definitely lost in loss record 1 of "
        "1 | operator new[](unsigned long); std::vector<int, std::allocator<int> "
        ">::push_back(int const&); (below main);",
    };
    const std::vector<MemcheckError> errors = ParseMemcheckXml(kReport);
    std::vector<std::string> summaries;
    for (const MemcheckError& error : errors)
        summaries.push_back(Summary(error));
    EXPECT_EQ(summaries, expected);

    ASSERT_EQ(errors.size(), 2u);
    ASSERT_EQ(errors[1].stacks.size(), 1u);
    ASSERT_EQ(errors[1].stacks[0].size(), 3u);
    const MemcheckFrame& ours = errors[1].stacks[0][1];
    EXPECT_EQ(ours.obj, "/build/velmora6");
    EXPECT_EQ(ours.dir, "/src/app");
    EXPECT_EQ(ours.file, "Run.cpp");
    EXPECT_EQ(errors[1].stacks[0][2].dir, "") << "a frame without debug information";
}

TEST(MemcheckReportTest, CleanReportHasNoRecords)
{
    EXPECT_TRUE(ParseMemcheckXml("<valgrindoutput>\n<errorcounts>\n</errorcounts>\n"
                                 "</valgrindoutput>\n")
                    .empty());
}

TEST(MemcheckReportTest, UnfinishedReportsAreRefused)
{
    const size_t leakStart = kReport.find("<kind>Leak_");
    const struct {
        const char* name;
        std::string xml;
    } cases[] = {
        {"empty file", ""},
        {"cut short after a record", kReport.substr(0, kReport.find("<status><state>FINISHED"))},
        {"cut inside a record", kReport.substr(0, leakStart) + "</valgrindoutput>\n"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(ParseMemcheckXml(c.xml), std::runtime_error) << c.name;
}

} // namespace
