/*
 * Renders the chain of path nodes as the text that JsonLocate::Find can parse again.
 */
#include "model/JsonPath.h"

#include <vector>

namespace QEL::ContentReading
{

namespace
{

// Bytes from 0x80 up count as plain, so names in other scripts stay unquoted. Dots, brackets,
// quotes and spaces force quoting, and so does an empty name.
bool IsPlainName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || static_cast<unsigned char>(c) >= 0x80;
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::string Render(const PathNode* node)
{
    std::vector<const PathNode*> steps;
    // The chain leads from the value up to the root, so the steps are gathered first and written
    // in reverse.
    for (; node != nullptr; node = node->parent)
    {
        // Drops the bare root node, but keeps an empty member name below it, shown as [""].
        if (node->isIndex || !node->member.empty() || node->parent != nullptr)
            steps.push_back(node);
    }
    std::string text;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
    {
        const PathNode* step = *it;
        if (step->isIndex)
            text += "[" + std::to_string(step->index) + "]";
        else if (IsPlainName(step->member))
            text += (text.empty() ? "" : ".") + std::string(step->member);
        else
        {
            std::string quoted = "[\"";
            for (char c : step->member)
            {
                if (c == '"' || c == '\\')
                    quoted += '\\';
                quoted += c;
            }
            text += quoted + "\"]";
        }
    }
    return text;
}

} // namespace QEL::ContentReading
