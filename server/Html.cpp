/*
 * Builds small HTML pages as strings, escaping text so that it shows literally instead of being
 * read as markup.
 */
#include "server/Html.h"

namespace wcserver {

std::string Html::Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Html::Page(std::string_view title, std::string_view body) {
    std::string out = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>";
    out += Escape(title);
    out += "</title></head><body>";
    // Only the title is escaped here; callers must escape request values inside the body
    // themselves.
    out += body;
    out += "</body></html>";
    return out;
}

}  // namespace wcserver
