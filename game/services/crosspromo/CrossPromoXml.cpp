/*
 * Turns the two cross-promotion documents into XML text and back with pugixml. Each reader goes
 * through Parse, which checks the root element, then copies child elements into the record; app
 * fields go one by one through ReadAppField, and the first value that does not read drops the
 * whole document. Each writer starts from Declared, adds its elements and ends in Serialize, which
 * fixes the encoding, indent and line breaks. Without GAME_HAS_PUGIXML the same functions exist as
 * stubs, so callers compile unchanged.
 */
#include <cctype>
#include <cmath>

#include "engine/core/ParseNumber.h"
#include "game/services/crosspromo/CrossPromoTypes.h"

#if GAME_HAS_PUGIXML
#include <pugixml.hpp>
#else
#include "engine/core/Log.h"
#endif

namespace Mossgrain::CrossPromo {

// The name must match exactly, case included. The pointer leads into crossPromoAttributes, so it
// holds only while that vector is neither changed nor destroyed.
const CrossPromoAttribute* CrossPromoApp::GetAttribute(const std::string& attributeName) const {
    for (const CrossPromoAttribute& attribute : crossPromoAttributes)
        if (attribute.name == attributeName) return &attribute;
    return nullptr;
}

#if GAME_HAS_PUGIXML
namespace {

// Strips blanks and line breaks from both ends, so a value set on its own line still compares and
// parses: " video\n" becomes "video". Text of blanks alone gives an empty string, because
// find_first_not_of then finds nothing to start from.
std::string Trimmed(const char* text) {
    std::string value(text);
    size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<pugi::xml_document> Parse(const std::string& xml, const char* root) {
    // Built in place because a pugixml document can not be copied. load_buffer makes its own copy
    // of the text, so the document does not depend on xml after the return.
    std::optional<pugi::xml_document> document(std::in_place);
    if (!document->load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) return std::nullopt;
    // Well-formed XML with another root element is refused here, so the readers can fetch the root
    // again without testing it.
    if (!document->child(root)) return std::nullopt;
    return document;
}

// Only the exact lower-case names read; on any other text out keeps its old value and the caller
// gets false. TypeName writes the same words, so a new type needs a change in both.
bool ReadType(const std::string& text, CrossPromoType& out) {
    if (text == "interstitial") out = CrossPromoType::interstitial;
    else if (text == "video") out = CrossPromoType::video;
    else return false;
    return true;
}

bool ReadOrientation(const std::string& text, CrossPromoOrientation& out) {
    if (text == "horizontal") out = CrossPromoOrientation::horizontal;
    else if (text == "vertical") out = CrossPromoOrientation::vertical;
    else return false;
    return true;
}

const char* TypeName(CrossPromoType type) { return type == CrossPromoType::video ? "video" : "interstitial"; }
const char* OrientationName(CrossPromoOrientation o) { return o == CrossPromoOrientation::vertical ? "vertical" : "horizontal"; }

// Reads one field element of the app document; false when its value does not read.
bool ReadAppField(const pugi::xml_node& field, CrossPromoApp& app) {
    const std::string name = field.name();
    const std::string text = field.text().get();
    // Entries are appended, so a second crossPromoAttributes element adds to the first, while a
    // repeated plain field overwrites the earlier value. An entry without a name or value child
    // gets an empty string there.
    if (name == "crossPromoAttributes") {
        for (pugi::xml_node item : field.children("CrossPromoAttribute"))
            app.crossPromoAttributes.push_back({item.child("name").text().get(), item.child("value").text().get()});
        return true;
    }
    // The two arrays are matched by position: a new text field needs its address here and its
    // element name at the same index below. These texts are stored untrimmed, unlike the numbers
    // and enumeration names.
    std::string* strings[] = {&app.bundleID, &app.targetAppBundleID, &app.iconLocalPath, &app.name, &app.developer,
                              &app.description};
    const char* stringNames[] = {"bundleID", "targetAppBundleID", "iconLocalPath", "name", "developer", "description"};
    for (size_t i = 0; i < std::size(strings); ++i) {
        if (name == stringNames[i]) {
            *strings[i] = text;
            return true;
        }
    }
    if (name == "showRate") return engine::ParseNumber(Trimmed(text.c_str()), app.showRate);
    // ParseNumber may already have stored an infinity or NaN when isfinite refuses it; that does
    // no harm, because ReadCrossPromoApp discards the record on false.
    if (name == "closeDelay")
        return engine::ParseNumber(Trimmed(text.c_str()), app.closeDelay) && std::isfinite(app.closeDelay);
    if (name == "crossPromoType") return ReadType(Trimmed(text.c_str()), app.crossPromoType);
    if (name == "crossPromoOrientation") return ReadOrientation(Trimmed(text.c_str()), app.crossPromoOrientation);
    return true;  // an element this version does not know
}

void AddText(pugi::xml_node parent, const char* name, const std::string& value) {
    parent.append_child(name).text().set(value.c_str());
}

// pugixml hands its output over in pieces, so Writer gathers them before the line breaks are
// changed.
std::string Serialize(const pugi::xml_document& document) {
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } writer;
    document.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    std::string crlf;
    // Leaves room for one added CR per 16 bytes, so 1600 bytes reserve 1700; a text with more line
    // breaks just makes the string grow.
    crlf.reserve(writer.text.size() + writer.text.size() / 16);
    for (char c : writer.text) {
        // pugixml ends its lines with LF alone. Breaks inside a value become CR LF too, and the
        // default parse turns them back into LF on reading.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
}

// Without a declaration node pugixml would write its own default one, which carries no encoding.
pugi::xml_document Declared() {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    return document;
}

}  // namespace

std::optional<CrossPromoFtpManager> ReadCrossPromoFtpManager(const std::string& xml) {
    auto document = Parse(xml, "CrossPromoFtpManager");
    if (!document) return std::nullopt;
    CrossPromoFtpManager manager;
    // A missing appsLinks yields a null node whose child range is empty, so the result is a
    // manager with no links rather than none. Links keep their document order, and duplicates are
    // kept.
    for (pugi::xml_node link : document->child("CrossPromoFtpManager").child("appsLinks").children("FtpAppLink"))
        manager.appsLinks.push_back({link.child("appBundleID").text().get(), link.child("fullDirectory").text().get()});
    return manager;
}

std::optional<CrossPromoApp> ReadCrossPromoApp(const std::string& xml) {
    auto document = Parse(xml, "CrossPromoApp");
    if (!document) return std::nullopt;
    CrossPromoApp app;
    // Comments and loose text between the elements are not fields, hence the type test. Fields may
    // come in any order, since each is found by its name.
    for (pugi::xml_node field : document->child("CrossPromoApp").children())
        if (field.type() == pugi::node_element && !ReadAppField(field, app)) return std::nullopt;
    return app;
}

std::string WriteXml(const CrossPromoFtpManager& manager) {
    pugi::xml_document document = Declared();
    pugi::xml_node links = document.append_child("CrossPromoFtpManager").append_child("appsLinks");
    for (const FtpAppLink& link : manager.appsLinks) {
        pugi::xml_node item = links.append_child("FtpAppLink");
        AddText(item, "appBundleID", link.appBundleID);
        AddText(item, "fullDirectory", link.fullDirectory);
    }
    return Serialize(document);
}

// The element names here must stay equal to those ReadAppField compares, or a written copy would
// read back with defaults. The order of the elements does not matter to the reader.
std::string WriteXml(const CrossPromoApp& app) {
    pugi::xml_document document = Declared();
    pugi::xml_node root = document.append_child("CrossPromoApp");
    AddText(root, "bundleID", app.bundleID);
    AddText(root, "targetAppBundleID", app.targetAppBundleID);
    AddText(root, "iconLocalPath", app.iconLocalPath);
    AddText(root, "name", app.name);
    AddText(root, "developer", app.developer);
    AddText(root, "description", app.description);
    AddText(root, "showRate", std::to_string(app.showRate));
    AddText(root, "crossPromoType", TypeName(app.crossPromoType));
    AddText(root, "crossPromoOrientation", OrientationName(app.crossPromoOrientation));
    // pugixml formats the float itself; std::to_string, used for the whole number above, would cut
    // it to six decimals.
    root.append_child("closeDelay").text().set(app.closeDelay);
    pugi::xml_node attributes = root.append_child("crossPromoAttributes");
    for (const CrossPromoAttribute& attribute : app.crossPromoAttributes) {
        pugi::xml_node item = attributes.append_child("CrossPromoAttribute");
        AddText(item, "name", attribute.name);
        AddText(item, "value", attribute.value);
    }
    return Serialize(document);
}
#else
// The browser build has no XML reader; it has no network either, so no document ever comes.
std::optional<CrossPromoFtpManager> ReadCrossPromoFtpManager(const std::string&) {
    engine::Log::Warning("Cross-promotion: this build reads no XML");
    return std::nullopt;
}
// Callers get the same answer as for a document that does not read, so they need no separate path
// for this build.
std::optional<CrossPromoApp> ReadCrossPromoApp(const std::string&) {
    engine::Log::Warning("Cross-promotion: this build reads no XML");
    return std::nullopt;
}
std::string WriteXml(const CrossPromoFtpManager&) { return ""; }
std::string WriteXml(const CrossPromoApp&) { return ""; }
#endif

}  // namespace Mossgrain::CrossPromo
