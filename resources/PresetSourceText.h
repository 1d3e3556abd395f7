#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

/** Reading the readable preset sources: the pieces of text the preset compilers share. */
namespace PresetSourceText
{
    /** A fault in the source, reported with its line and failing the build. */
    struct SourceError
    {
        std::string message;
    };

    inline std::string_view trim (std::string_view text)
    {
        const auto first = text.find_first_not_of (" \t\r");
        if (first == std::string_view::npos)
            return {};
        const auto last = text.find_last_not_of (" \t\r");
        return text.substr (first, last - first + 1);
    }

    /** The parts between the separators, each trimmed; one empty part for an empty text. */
    inline std::vector<std::string_view> split (std::string_view text, char separator)
    {
        std::vector<std::string_view> parts;
        size_t start = 0;
        for (size_t end; (end = text.find (separator, start)) != std::string_view::npos; start = end + 1)
            parts.push_back (trim (text.substr (start, end - start)));
        parts.push_back (trim (text.substr (start)));
        return parts;
    }

    /** The words separated by blanks. */
    inline std::vector<std::string_view> words (std::string_view text)
    {
        std::vector<std::string_view> result;
        for (auto part : split (text, ' '))
            if (! part.empty())
                result.push_back (part);
        return result;
    }

    /** The text without its parenthesised remarks. */
    inline std::string withoutRemarks (std::string_view text)
    {
        std::string result;
        int depth = 0;
        for (char c : text)
        {
            if (c == '(')
                ++depth;
            else if (c == ')')
            {
                if (depth == 0)
                    throw SourceError { "unbalanced ')'" };
                --depth;
            }
            else if (depth == 0)
                result += c;
        }
        if (depth != 0)
            throw SourceError { "unclosed '('" };
        return result;
    }

    /** A whole decimal number, nothing before or after it. */
    inline float parseNumber (std::string_view text)
    {
        float value = 0.0f;
        const auto* end = text.data() + text.size();
        const auto [rest, error] = std::from_chars (text.data(), end, value);
        if (text.empty() || error != std::errc() || rest != end)
            throw SourceError { "'" + std::string (text) + "' is not a number" };
        return value;
    }
}
