// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/MemcheckReport.h"

#include <optional>
#include <stdexcept>

namespace {

// The text of the next <tag>...</tag> from `from` on, which then moves past
// it; nothing when there is none. Memcheck nests no element in one of its
// own name, so the first closing tag is the one.
std::optional<std::string> Element(const std::string& xml, const std::string& tag, size_t& from)
{
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    const size_t start = xml.find(open, from);
    if (start == std::string::npos)
        return std::nullopt;
    const size_t end = xml.find(close, start);
    if (end == std::string::npos)
        throw std::runtime_error("Memcheck report: <" + tag + "> is never closed");
    from = end + close.size();
    return xml.substr(start + open.size(), end - start - open.size());
}

std::string Decoded(const std::string& text)
{
    static const std::pair<const char*, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string plain;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [entity, character] : kEntities) {
            const std::string name = entity;
            if (text.compare(i, name.size(), name) == 0) {
                plain += character;
                i += name.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            plain += text[i++];
    }
    return plain;
}

// Every <tag>...</tag> of `xml`, undecoded, in order.
std::vector<std::string> Elements(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> elements;
    size_t at = 0;
    while (std::optional<std::string> element = Element(xml, tag, at))
        elements.push_back(std::move(*element));
    return elements;
}

// The first <tag> of `xml`, decoded; "" when there is none.
std::string Field(const std::string& xml, const std::string& tag)
{
    size_t at = 0;
    return Decoded(Element(xml, tag, at).value_or(""));
}

} // namespace

bool IsLeak(const MemcheckError& error)
{
    return error.kind.compare(0, 5, "Leak_") == 0;
}

std::vector<MemcheckError> ParseMemcheckXml(const std::string& xml)
{
    if (xml.find("<valgrindoutput>") == std::string::npos ||
        xml.find("</valgrindoutput>") == std::string::npos)
        throw std::runtime_error("not a finished Memcheck report (" + std::to_string(xml.size()) +
                                 " bytes)");
    std::vector<MemcheckError> errors;
    for (const std::string& record : Elements(xml, "error")) {
        MemcheckError error;
        error.kind = Field(record, "kind");
        // A leak's description is <xwhat><text>, any other error's <what>.
        error.what = Field(record, "what");
        if (error.what.empty())
            error.what = Field(record, "text");
        for (const std::string& stack : Elements(record, "stack")) {
            std::vector<MemcheckFrame> frames;
            for (const std::string& frame : Elements(stack, "frame"))
                frames.push_back({Field(frame, "obj"), Field(frame, "fn"), Field(frame, "dir"),
                                  Field(frame, "file")});
            error.stacks.push_back(std::move(frames));
        }
        errors.push_back(std::move(error));
    }
    return errors;
}
