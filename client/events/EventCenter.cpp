/*
 * Holds the parts of the event hub that do not depend on a listener signature: the table itself,
 * the listener count and the building of error messages. The templates in the header call Fail,
 * which fills a pattern and throws.
 */
#include "client/events/EventCenter.h"

#include "engine/Context.h"

#include <cxxabi.h>

#include <cstdlib>

std::map<EventDefine, std::unique_ptr<EventCenter::Entry>>& EventCenter::Table() {
    // Class-wide for the game: one table per context, made on first use.
    struct Listeners {
        std::map<EventDefine, std::unique_ptr<Entry>> table;
    };
    return engine::Context::Current().Get<Listeners>().table;
}

size_t EventCenter::ListenerCount(EventDefine eventType) {
    auto it = Table().find(eventType);
    return it == Table().end() || !it->second ? 0 : it->second->Count();
}

std::string EventCenter::TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // A name that cannot be demangled is used in its raw form.
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangler allocates with malloc; free also accepts null.
    std::free(readable);
    return name;
}

std::string EventCenter::Format(std::string pattern, const std::vector<std::string>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes behind the inserted text, so a value containing its own mark cannot
        // loop: "{0}-{0}" with "ab" becomes "ab-{0}", then "ab-ab".
        for (size_t at = pattern.find(mark); at != std::string::npos;
             at = pattern.find(mark, at + values[i].size()))
            pattern.replace(at, mark.size(), values[i]);
    }
    return pattern;
}

void EventCenter::Fail(const char* pattern, EventDefine evt, const std::type_info* stored,
                       const std::type_info* given) {
    // Position decides the mark: event {0}, stored type {1}, given type {2}.
    std::vector<std::string> values{EventDefineName(evt)};
    if (stored) values.push_back(TypeName(*stored));
    if (given) values.push_back(TypeName(*given));
    throw EventException(Format(pattern, values));
}
