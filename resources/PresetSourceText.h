#pragma once

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

/** Reading the readable preset sources and writing what they become: what the preset compilers share. */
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

    /** Writes the file only when its bytes change, so that an unchanged preset rebuilds nothing. */
    template <typename Bytes>
    void writeIfChanged (const std::string& path, const Bytes& data)
    {
        static_assert (sizeof (typename Bytes::value_type) == 1);
        const std::string_view bytes (reinterpret_cast<const char*> (data.data()), data.size());
        {
            std::ifstream existing (path, std::ios::binary);
            const std::string old { std::istreambuf_iterator<char> (existing), std::istreambuf_iterator<char>() };
            if (existing && old == bytes)
                return;
        }
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
        if (! out)
            throw SourceError { "cannot write " + path };
    }

    /** The main of a preset compiler, "<source> <output folder>": a Compiler made with the output
        folder gets the source's lines in addLine, then finish. A SourceError fails the run with the
        source's name, and its line where it has one. */
    template <typename Compiler>
    int compileSource (int argc, char** argv, std::string_view sourceFileName)
    {
        if (argc != 3)
        {
            std::cerr << "usage: " << argv[0] << " <" << sourceFileName << "> <output folder>\n";
            return 2;
        }

        std::ifstream source (argv[1]);
        if (! source)
        {
            std::cerr << argv[1] << ": cannot open\n";
            return 1;
        }

        Compiler compiler (argv[2]);
        std::string line;
        int lineNumber = 0;
        try
        {
            while (std::getline (source, line))
            {
                ++lineNumber;
                compiler.addLine (line);
            }
            lineNumber = 0;
            compiler.finish();
        }
        catch (const SourceError& error)
        {
            std::cerr << argv[1];
            if (lineNumber > 0)
                std::cerr << ":" << lineNumber;
            std::cerr << ": " << error.message << "\n";
            return 1;
        }
        return 0;
    }
}
