#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <string>

// A conversations file of generated content, the same for every run: each conversation has 20
// symbols and 8 to 12 sentences of 2 to 5 phrases, a third of them choice or multiple-choice phrases
// of 3 options, some next objects and opinions. It stops after `maxCount` conversations or once it
// holds `maxBytes`, whichever comes first. `unreadMembers` adds the members a host app writes that
// the game ignores (owner, image, categories, a note), so that a reader is measured skipping them too.
inline std::string GeneratedConversations(std::size_t maxCount, std::size_t maxBytes, bool unreadMembers)
{
    std::mt19937 gen(20261223);
    auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    const std::array<const char*, 8> words{"I",           "like",    "want",   "apples",
                                           "the big dog", "to play", "please", "yes"};
    std::string out = "[";
    for (std::size_t c = 0; c < maxCount && out.size() < maxBytes; ++c)
    {
        out += c ? ",\n" : "\n";
        out += R"({"name":"Conversation )" + std::to_string(c) + "\"";
        if (unreadMembers)
            out += R"(,"ownerId":"author)" + std::to_string(c % 17) +
                   R"(","imageUri":"https://pictures.example/c/)" + std::to_string(c) +
                   R"(.png","categories":["daily","food"])";
        out += R"(,"level":")" + std::to_string(1 + c % 3) + "\"";
        if (unreadMembers)
            out += R"(,"authorNote":"not read")";
        out += R"(,"vocabulary":{)";
        for (int v = 0; v < 20; ++v)
            out += (v ? "," : "") + std::string(R"("sym)") + std::to_string(v) + R"(":{"symbolId":"sym)" +
                   std::to_string(v) + R"(","symbolUri":"https://pictures.example/symbols/)" +
                   std::to_string(c) + "/" + std::to_string(v) + R"(.png"})";
        out += R"(},"dialogue":[)";
        const int sentences = 8 + pick(5);
        for (int s = 0; s < sentences; ++s)
        {
            out += s ? "," : "";
            out += R"({"sentence":[)";
            const int phrases = 2 + pick(4);
            for (int p = 0; p < phrases; ++p)
            {
                out += p ? "," : "";
                auto plain = [&](bool correct) {
                    int w = pick(8);
                    return std::string(R"({"text":")") + words[static_cast<std::size_t>(w)] +
                           R"(","symbolId":"sym)" + std::to_string(w) + "\"" +
                           (correct ? R"(,"correct":true)" : "") + "}";
                };
                int kind = pick(6);
                if (kind == 0 || kind == 1)
                {
                    out += std::string(kind == 0 ? R"({"choices":[)" : R"({"multipleChoice":[)");
                    for (int o = 0; o < 3; ++o)
                        out += (o ? "," : "") + plain(o == 1);
                    out += "]}";
                }
                else
                    out += plain(false);
            }
            out += "]";
            if (s + 1 < sentences)
                out += pick(4) == 0 ? R"(,"next":{"sym0":)" + std::to_string(s + 1) + R"(,"sym1":)" +
                                          std::to_string(sentences - 1) + "}"
                                    : R"(,"next":)" + std::to_string(s + 1);
            else
                out += R"(,"next":null)";
            out += pick(5) == 0 ? R"(,"opinion":true})" : "}";
        }
        out += "]}";
    }
    return out + "\n]\n";
}
