// Reading the help file: topic sections, plain text for the headless viewer, the jump macro
// and command links.
#include "troubleshooter/HelpDocument.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace troubleshooter {

namespace {

// Help files are a few dozen kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxFileSize = 4 * 1024 * 1024;

// The value of attribute name in the tag text (between '<' and '>'); "" when absent.
std::string Attribute(const std::string& tag, const char* name)
{
    // The key includes the opening quote, so only double-quoted values match: for name "href" it
    // is href=" .
    const std::string key = std::string(name) + "=\"";
    std::size_t at = 0;
    while ((at = tag.find(key, at)) != std::string::npos) {
        // The attribute must stand on its own, not end another one's name ("data-id").
        if (at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]))) {
            const std::size_t start = at + key.size();
            const std::size_t end = tag.find('"', start);
            // An unterminated value yields "" instead of the rest of the tag.
            return end == std::string::npos ? std::string() : tag.substr(start, end - start);
        }
        // Skips past this false match, e.g. inside "data-id", and keeps searching.
        at += key.size();
    }
    return std::string();
}

// The tag name in lower case, with a leading '/' for a closing tag.
std::string TagName(const std::string& tag)
{
    std::string name;
    for (char c : tag) {
        // The tag text has no '<', so "a href=..." gives "a", "/P" gives "/p" and "br/" gives
        // "br/".
        if (std::isspace(static_cast<unsigned char>(c)) || c == '>') {
            break;
        }
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

// Appends the text of a named entity; an unknown one, numeric ones included, stays as written,
// e.g. "&copy;".
void AppendEntity(const std::string& entity, std::string& out)
{
    static constexpr struct {
        const char* name;
        const char* text;
    } kEntities[] = {{"amp", "&"},  {"lt", "<"},   {"gt", ">"},    {"quot", "\""},
                     {"nbsp", " "}, {"apos", "'"}, {"middot", "-"}};
    for (const auto& known : kEntities) {
        if (entity == known.name) {
            out += known.text;
            return;
        }
    }
    out += "&" + entity + ";";
}

// Accepts only a whole decimal number within low..high. strtoll skips leading blanks and takes a
// sign, so " 3" and "-3" pass when in range.
bool ParseNumber(const std::string& text, long long low, long long high, long long* value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // Reset so a range error from strtoll shows in errno; *end must be '\0', so "3x" fails.
    errno = 0;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || number < low || number > high) {
        return false;
    }
    *value = number;
    return true;
}

} // namespace

bool HelpDocument::Load(const std::string& path)
{
    topics_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Also rejects an empty file and a failed tellg, which returns -1.
    if (size <= 0 || size > kMaxFileSize) {
        return false;
    }
    in.seekg(0, std::ios::beg);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        return false;
    }
    // Parse clears the topics again, so a failed load always leaves none.
    return Parse(text.str());
}

bool HelpDocument::Parse(const std::string& text)
{
    topics_.clear();
    // Comments go first: the file's header comment shows the syntax of a section itself.
    std::string html;
    std::size_t from = 0;
    // Cuts each comment out, e.g. "a<!--x-->b" becomes "ab"; an unterminated comment drops the
    // rest of the text.
    for (std::size_t open; (open = text.find("<!--", from)) != std::string::npos;) {
        html.append(text, from, open - from);
        const std::size_t close = text.find("-->", open + 4);
        from = close == std::string::npos ? text.size() : close + 3;
    }
    html.append(text, from, std::string::npos);
    std::size_t at = 0;
    while ((at = html.find("<section", at)) != std::string::npos) {
        const std::size_t tagEnd = html.find('>', at);
        // A section tag without '>' ends the scan; topics found so far stay.
        if (tagEnd == std::string::npos) {
            break;
        }
        // The tag is passed without '<' and '>', so Attribute sees section id="..." .
        const std::string id = Attribute(html.substr(at + 1, tagEnd - at - 1), "id");
        std::size_t end = html.find("</section>", tagEnd);
        // A section without "</section>" runs to the end of the text.
        end = end == std::string::npos ? html.size() : end + std::strlen("</section>");
        // The first section with a given id wins; later duplicates and sections without an id are
        // skipped, and the scan goes on after them.
        if (!id.empty() && topics_.count(id) == 0) {
            topics_[id] = html.substr(at, end - at);
        }
        at = end;
    }
    return !topics_.empty();
}

std::vector<std::string> HelpDocument::TopicIds() const
{
    std::vector<std::string> ids;
    // std::map keeps the ids sorted, so they come in string order, not file order.
    for (const auto& topic : topics_) {
        ids.push_back(topic.first);
    }
    return ids;
}

std::string HelpDocument::TopicHtml(const std::string& id) const
{
    const auto found = topics_.find(id);
    return found == topics_.end() ? std::string() : found->second;
}

namespace {

// Runs of blanks collapse, as a browser shows them; no blank is left at either end.
std::string CollapseBlanks(const std::string& line)
{
    std::string clean;
    for (char c : line) {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        // A blank is dropped at the start or after another blank, so "  a \t b " becomes "a b"
        // once the trailing blank is cut.
        if (blank && (clean.empty() || clean.back() == ' ')) {
            continue;
        }
        clean += blank ? ' ' : c;
    }
    while (!clean.empty() && clean.back() == ' ') {
        clean.pop_back();
    }
    return clean;
}

// The tags after which the text goes on on a line of its own.
bool EndsLine(const std::string& name)
{
    // Opening and closing tags both break the line; the empty lines this can make are dropped by
    // endLine.
    return name == "p" || name == "/p" || name == "h1" || name == "/h1" || name == "h2" ||
           name == "/h2" || name == "h3" || name == "/h3" || name == "br" || name == "br/" ||
           name == "/li" || name == "ul" || name == "/ul" || name == "ol" || name == "/ol" ||
           name == "div" || name == "/div";
}

// What a link's text is followed by: " [help N]" or " [help N ARG]" for a command link,
// " [topic ID]" for a link within the document, nothing for any other.
std::string LinkSuffix(const std::string& href)
{
    int command = 0;
    std::int32_t argument = 0;
    if (HelpDocument::ParseCommandLink(href, &command, &argument)) {
        std::string suffix = " [help " + std::to_string(command);
        // The argument shows only when the href has '?': "cmd:2002" gives " [help 2002]",
        // "cmd:2004?3" gives " [help 2004 3]".
        if (href.find('?') != std::string::npos) {
            suffix += " " + std::to_string(argument);
        }
        return suffix + "]";
    }
    if (!href.empty() && href[0] == '#') {
        return " [topic " + href.substr(1) + "]";
    }
    return std::string();
}

} // namespace

std::vector<std::string> HelpDocument::TopicText(const std::string& id) const
{
    std::vector<std::string> lines;
    const std::string html = TopicHtml(id);
    std::string line;
    std::string linkSuffix;
    auto endLine = [&]() {
        std::string clean = CollapseBlanks(line);
        // A bare "-" is dropped, such as an empty list item whose "- " collapses to "-".
        if (!clean.empty() && clean != "-") {
            lines.push_back(std::move(clean));
        }
        line.clear();
    };
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t close = html.find('>', i);
            // An unterminated tag ends the text at that point.
            if (close == std::string::npos) {
                break;
            }
            const std::string tag = html.substr(i + 1, close - i - 1);
            const std::string name = TagName(tag);
            // The loop's ++i then steps past the '>'.
            i = close;
            if (EndsLine(name)) {
                endLine();
            } else if (name == "li") {
                endLine();
                line = "- ";
            } else if (name == "a") {
                // The suffix is kept until "</a>" so it follows the link's text; a later link's
                // tag replaces one not yet closed.
                linkSuffix = LinkSuffix(Attribute(tag, "href"));
            } else if (name == "/a") {
                line += linkSuffix;
                linkSuffix.clear();
            }
            continue;
        }
        if (c == '&') {
            const std::size_t semi = html.find(';', i);
            // Only a ';' within 8 characters makes an entity: "&nbsp;" spans 5. Otherwise '&' is
            // kept as text.
            if (semi != std::string::npos && semi - i <= 8) {
                AppendEntity(html.substr(i + 1, semi - i - 1), line);
                i = semi;
                continue;
            }
        }
        line += c;
    }
    // Flushes the text after the last line-ending tag.
    endLine();
    return lines;
}

bool HelpDocument::ParseJumpMacro(const char* macro, std::string* file, std::string* topic)
{
    // Needs exactly JI(" at the start; JI("shooter.hlp","Topic") gives file shooter.hlp and topic
    // Topic.
    if (macro == nullptr || std::strncmp(macro, "JI(\"", 4) != 0) {
        return false;
    }
    const char* fileStart = macro + 4;
    const char* fileEnd = std::strchr(fileStart, '"');
    if (fileEnd == nullptr || std::strncmp(fileEnd, "\",\"", 3) != 0) {
        return false;
    }
    const char* topicStart = fileEnd + 3;
    const char* topicEnd = std::strchr(topicStart, '"');
    // The macro must end right after the topic's closing quote and parenthesis; an empty topic
    // fails, though an empty file name passes.
    if (topicEnd == nullptr || std::strcmp(topicEnd, "\")") != 0 || topicEnd == topicStart) {
        return false;
    }
    // Outputs are written only on success, and either may be null.
    if (file != nullptr) {
        file->assign(fileStart, fileEnd);
    }
    if (topic != nullptr) {
        topic->assign(topicStart, topicEnd);
    }
    return true;
}

std::vector<std::string> HelpDocument::TopicLinks(const std::string& id) const
{
    std::vector<std::string> links;
    const std::string html = TopicHtml(id);
    for (std::size_t open = html.find('<'); open != std::string::npos;
         open = html.find('<', open + 1)) {
        const std::size_t close = html.find('>', open);
        if (close == std::string::npos) {
            break;
        }
        const std::string tag = html.substr(open + 1, close - open - 1);
        // A link without href is still listed, as "".
        if (TagName(tag) == "a") {
            links.push_back(Attribute(tag, "href"));
        }
    }
    return links;
}

bool HelpDocument::ParseCommandLink(const std::string& href, int* id, std::int32_t* argument)
{
    // rfind from position 0 tests for the "cmd:" prefix.
    if (href.rfind("cmd:", 0) != 0) {
        return false;
    }
    const std::size_t question = href.find('?');
    const std::string idText =
        href.substr(4, question == std::string::npos ? std::string::npos : question - 4);
    long long idValue = 0;
    long long argumentValue = 0;
    // Ids are kept within 0..0xFFFF, the range of a 16-bit command id.
    if (!ParseNumber(idText, 0, 0xFFFF, &idValue)) {
        return false;
    }
    // "cmd:2004?" has an empty argument and fails; the int32 range makes the cast below exact.
    if (question != std::string::npos &&
        !ParseNumber(href.substr(question + 1), INT32_MIN, INT32_MAX, &argumentValue)) {
        return false;
    }
    if (id != nullptr) {
        *id = static_cast<int>(idValue);
    }
    // Without '?' the argument stays 0 from its initial value.
    if (argument != nullptr) {
        *argument = static_cast<std::int32_t>(argumentValue);
    }
    return true;
}

} // namespace troubleshooter
