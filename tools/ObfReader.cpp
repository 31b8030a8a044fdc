/*
 * Turns JSON text into boards and manifests that own their strings, so nothing returned depends on
 * the parser. A Document holds the text and its parse for the length of one call, and small
 * helpers read members from it. The helpers treat a missing member, a null and, for text members,
 * an unsuitable kind as not given; where the shape of the data matters, the readers call Fail,
 * which throws with the file's label and the JSON path reached. Paths are built on the way down,
 * from "buttons[3]" to "buttons[3].actions[0]".
 */
#include "tools/ObfReader.h"

#include "model/ContentError.h"
#include "model/JsonSyntaxCheck.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <vector>

namespace QEL
{

namespace
{

using simdjson::dom::element;
using simdjson::dom::element_type;

// One parse of one text; the elements it hands out live as long as it does.
class Document
{
public:
    // Leaves the constructor with a parsed root or throws. The cause is looked for only after the
    // parse has failed: first a blank text, then a syntax problem that can be located, and last a
    // text whose syntax passes but which the parser still refuses.
    Document(std::string_view json, std::string file) : _file(std::move(file))
    {
        // A byte order mark is not part of the JSON and would make the parse fail, so it is
        // dropped first. Positions in error messages therefore count from behind it.
        if (json.size() >= 3 && json.substr(0, 3) == "\xEF\xBB\xBF")
            json.remove_prefix(3);
        // simdjson reads in blocks that may run past the end of the text, so it needs this copy
        // with spare room behind it.
        _text = simdjson::padded_string(json);
        // get() returns an error code, which is false on success.
        if (!_parser.parse(_text).get(_root))
            return;
        if (json.find_first_not_of(" \t\r\n") == std::string_view::npos)
            throw ContentError(_file, "", "invalid JSON: the file is empty");
        if (auto problem = JsonSyntaxCheck::FindProblem(json))
            throw ContentError(_file, "", "invalid JSON at " + problem->Describe());
        throw ContentError(_file, "", "invalid JSON (numbers too large, or nesting too deep)");
    }

    element Root() const { return _root; }
    const std::string& File() const { return _file; }

    [[noreturn]] void Fail(const std::string& path, const std::string& detail) const
    {
        throw ContentError(_file, path, detail);
    }

private:
    std::string _file;
    simdjson::padded_string _text;
    // Owns the memory that the elements point into. A second parse with it would invalidate them,
    // so one Document serves one text.
    simdjson::dom::parser _parser;
    element _root;
};

std::string_view KindName(element_type type)
{
    switch (type)
    {
    case element_type::ARRAY:
        return "a list";
    case element_type::OBJECT:
        return "an object";
    case element_type::STRING:
        return "a string";
    case element_type::BOOL:
        return "a boolean";
    case element_type::NULL_VALUE:
        return "null";
    // Signed, unsigned and floating-point numbers all end here.
    default:
        return "a number";
    }
}

// Text of a member that the format says is a string: real files give numbers for ids and sizes, and
// those are read as their text ("1", "2.5"). Nothing for null, booleans, lists and objects.
std::optional<std::string> TextOf(const element& e)
{
    switch (e.type())
    {
    case element_type::STRING:
        return std::string(e.get_string().value_unsafe());
    case element_type::INT64:
        return std::to_string(e.get_int64().value_unsafe());
    case element_type::UINT64:
        return std::to_string(e.get_uint64().value_unsafe());
    case element_type::DOUBLE: {
        double d = e.get_double().value_unsafe();
        // Whole numbers lose their fraction, so an id written 3.0 in one place and 3 in another
        // gives "3" both times. The bound keeps the cast well within long long; larger or
        // fractional values go through to_chars, which gives the shortest text that reads back the
        // same, such as "2.5".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
        return ec == std::errc() ? std::optional<std::string>(std::string(buffer, end)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Can be called on an element of any kind: one that is no object simply has no members. Callers
// thus need not tell a missing member from a null.
std::optional<element> Member(const element& object, std::string_view name)
{
    element value;
    // The kind is tested first, which is what makes value_unsafe() valid here. get() gives a true
    // error code when the key is absent.
    if (object.type() != element_type::OBJECT || object.get_object().value_unsafe().at_key(name).get(value))
        return std::nullopt;
    if (value.type() == element_type::NULL_VALUE)
        return std::nullopt;
    return value;
}

// A boolean, list or object under the name reads as missing, not as an error.
std::optional<std::string> TextMember(const element& object, std::string_view name)
{
    auto value = Member(object, name);
    return value ? TextOf(*value) : std::nullopt;
}

std::string LicenseOf(const element& object)
{
    auto value = Member(object, "license");
    return value && value->type() == element_type::OBJECT ? simdjson::minify(*value) : "";
}

// The elements of a list member; none when it is missing or null.
std::vector<element> ListMember(const Document& doc, const element& object, std::string_view name,
                                const std::string& path)
{
    std::vector<element> items;
    auto value = Member(object, name);
    if (!value)
        return items;
    // `path` is a prefix that brings its own dot: "grid." and "order" make "grid.order", while
    // members of the root pass "".
    if (value->type() != element_type::ARRAY)
        doc.Fail(path + std::string(name), "expected a list, got " + std::string(KindName(value->type())));
    // Bound first: a range-for over the temporary result would outlive it.
    simdjson::dom::array list = value->get_array().value_unsafe();
    for (element item : list)
        items.push_back(item);
    return items;
}

ObfBoard::Link ReadLink(const element& e)
{
    ObfBoard::Link link;
    link.id = TextMember(e, "id");
    link.url = TextMember(e, "url");
    link.dataUrl = TextMember(e, "data_url");
    link.path = TextMember(e, "path");
    return link;
}

ObfBoard::Button ReadButton(const Document& doc, const element& e, const std::string& path, size_t index)
{
    if (e.type() != element_type::OBJECT)
        doc.Fail(path, "expected a button object, got " + std::string(KindName(e.type())));
    ObfBoard::Button button;
    button.jsonPath = path;
    // A button without an id gets its position as one, so the fourth becomes "#3" and such buttons
    // stay apart when looked up by id.
    button.id = TextMember(e, "id").value_or("#" + std::to_string(index));
    button.label = TextMember(e, "label");
    button.vocalization = TextMember(e, "vocalization");
    button.imageId = TextMember(e, "image_id");
    button.backgroundColor = TextMember(e, "background_color");
    if (auto link = Member(e, "load_board"))
    {
        if (link->type() != element_type::OBJECT)
            doc.Fail(path + ".load_board", "expected an object, got " + std::string(KindName(link->type())));
        button.loadBoard = ReadLink(*link);
    }
    // The single action comes ahead of the list, so it is the first in `actions` when a file gives
    // both.
    if (auto action = TextMember(e, "action"))
        button.actions.push_back(*action);
    size_t i = 0;
    // Unlike a null "actions", which reads as an empty list, a null inside the list is an error,
    // as TextOf has no text for it.
    for (element action : ListMember(doc, e, "actions", path + "."))
    {
        if (auto text = TextOf(action))
            button.actions.push_back(*text);
        else
            doc.Fail(path + ".actions[" + std::to_string(i) + "]",
                     "expected a string, got " + std::string(KindName(action.type())));
        ++i;
    }
    // Only a real boolean counts; a text such as "true" leaves the button shown.
    if (auto hidden = Member(e, "hidden"); hidden && hidden->type() == element_type::BOOL)
        button.hidden = hidden->get_bool().value_unsafe();
    return button;
}

ObfBoard::Image ReadImage(const Document& doc, const element& e, const std::string& path, size_t index)
{
    if (e.type() != element_type::OBJECT)
        doc.Fail(path, "expected an image object, got " + std::string(KindName(e.type())));
    ObfBoard::Image image;
    image.jsonPath = path;
    image.id = TextMember(e, "id").value_or("#" + std::to_string(index));
    image.data = TextMember(e, "data");
    image.path = TextMember(e, "path");
    image.url = TextMember(e, "url");
    image.contentType = TextMember(e, "content_type").value_or("");
    // The symbol is usually looked at as an object and kept whole as minified JSON; a plain text
    // or number is kept as its text.
    if (auto symbol = Member(e, "symbol"))
        image.symbol = symbol->type() == element_type::OBJECT ? simdjson::minify(*symbol) : TextOf(*symbol);
    image.license = LicenseOf(e);
    return image;
}

} // namespace

ObfBoard ObfReader::ParseBoard(std::string_view json, const std::string& fileLabel)
{
    Document doc(json, fileLabel);
    element root = doc.Root();
    if (root.type() != element_type::OBJECT)
        doc.Fail("", "expected a board object, got " + std::string(KindName(root.type())));
    // rfind with start 0 can match only at the front, so this is a prefix test. A board without a
    // format is let through.
    if (auto format = TextMember(root, "format"); format && format->rfind("open-board-", 0) != 0)
        doc.Fail("format", "expected \"open-board-...\", got \"" + *format + "\"");

    ObfBoard board;
    board.file = fileLabel;
    board.id = TextMember(root, "id").value_or("");
    board.locale = TextMember(root, "locale").value_or("");
    board.name = TextMember(root, "name").value_or("");
    board.license = LicenseOf(root);
    size_t i = 0;
    // The index goes into both the JSON path and the fallback id, so it must advance once per
    // element, in step with the file.
    for (element button : ListMember(doc, root, "buttons", ""))
    {
        board.buttons.push_back(ReadButton(doc, button, "buttons[" + std::to_string(i) + "]", i));
        ++i;
    }
    i = 0;
    for (element image : ListMember(doc, root, "images", ""))
    {
        board.images.push_back(ReadImage(doc, image, "images[" + std::to_string(i) + "]", i));
        ++i;
    }

    if (auto grid = Member(root, "grid"))
    {
        if (grid->type() != element_type::OBJECT)
            doc.Fail("grid", "expected an object, got " + std::string(KindName(grid->type())));
        // A missing or null order leaves gridOrder unset, and ReadingOrder then falls back to the
        // listed buttons. An empty list does set it, which means that no button is placed.
        if (Member(*grid, "order"))
        {
            board.gridOrder.emplace();
            size_t r = 0;
            for (element row : ListMember(doc, *grid, "order", "grid."))
            {
                if (row.type() != element_type::ARRAY)
                    doc.Fail("grid.order[" + std::to_string(r) + "]",
                             "expected a row (a list), got " + std::string(KindName(row.type())));
                // The reference holds until the next emplace_back may move the rows, so it must
                // not be kept beyond this pass.
                auto& cells = board.gridOrder->emplace_back();
                simdjson::dom::array list = row.get_array().value_unsafe();
                // A null cell is stored as an empty optional and not dropped, so later cells keep
                // their columns. Numbers become text here just as button ids do, so 7 in the grid
                // meets a button whose id is 7 or "7".
                for (element cell : list)
                    cells.push_back(TextOf(cell));
                ++r;
            }
        }
    }

    // Translations are optional extras: a table or entry of the wrong kind is skipped without an
    // error, and the affected labels then stay untranslated.
    if (auto strings = Member(root, "strings"); strings && strings->type() == element_type::OBJECT)
    {
        simdjson::dom::object locales = strings->get_object().value_unsafe();
        for (auto [locale, table] : locales)
        {
            if (table.type() != element_type::OBJECT)
                continue;
            auto& texts = board.strings[std::string(locale)];
            simdjson::dom::object translations = table.get_object().value_unsafe();
            for (auto [original, translated] : translations)
                if (auto text = TextOf(translated))
                    texts[std::string(original)] = *text;
        }
    }
    return board;
}

ObfReader::Manifest ObfReader::ParseManifest(std::string_view json, const std::string& fileLabel)
{
    Document doc(json, fileLabel);
    element root = doc.Root();
    if (root.type() != element_type::OBJECT)
        doc.Fail("", "expected a manifest object, got " + std::string(KindName(root.type())));
    Manifest manifest;
    auto rootPath = TextMember(root, "root");
    // The root is the one member a manifest cannot do without; "paths" and either of its tables
    // may be missing.
    if (!rootPath || rootPath->empty())
        doc.Fail("root", "missing: the manifest names no root board");
    manifest.root = *rootPath;
    if (auto paths = Member(root, "paths"))
    {
        if (paths->type() != element_type::OBJECT)
            doc.Fail("paths", "expected an object, got " + std::string(KindName(paths->type())));
        // Both tables have the same shape, so one loop checks and fills them. `into` points at the
        // map in `manifest` that takes the entries.
        for (auto [kind, into] :
             {std::pair{"boards", &manifest.boards}, std::pair{"images", &manifest.images}})
        {
            auto table = Member(*paths, kind);
            if (!table)
                continue;
            if (table->type() != element_type::OBJECT)
                doc.Fail(std::string("paths.") + kind,
                         "expected an object, got " + std::string(KindName(table->type())));
            simdjson::dom::object members = table->get_object().value_unsafe();
            for (auto [id, path] : members)
            {
                auto text = TextOf(path);
                // Stricter than the boards' translations: an id whose path is null or no text
                // stops the import instead of vanishing from the map.
                if (!text)
                    doc.Fail(std::string("paths.") + kind + "." + std::string(id),
                             "expected a path, got " + std::string(KindName(path.type())));
                (*into)[std::string(id)] = *text;
            }
        }
    }
    return manifest;
}

} // namespace QEL
