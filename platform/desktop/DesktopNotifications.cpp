/*
 * Stores pending notifications as a list that is read, changed and rewritten whole. Add and Clear
 * go through Read and Write, with ToJson and FromJson as the two halves of the format, so a field
 * added to one needs its partner in the other. The engine service turns a delay into a due time
 * and uses the same file class, touching only entries of its own source.
 */
#include "platform/desktop/DesktopNotifications.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "json/Json.h"
#include "platform/desktop/DesktopFiles.h"

namespace VelaPlugin::Desktop {

namespace fs = std::filesystem;
using Data::Json::JArray;
using Data::Json::JObject;
using Data::Json::JObjectPtr;

namespace {

JObjectPtr ToJson(const DesktopNotification& n) {
    auto o = std::make_shared<JObject>();
    o->Add("source", n.source);
    o->Add("title", n.title);
    o->Add("message", n.message);
    o->Add("time", n.time);
    // The source picks the members: whatever is not "engine" is written in the plug-in's form,
    // with repeatDay and without delay, colour or kind.
    if (n.source == DesktopNotificationFile::SOURCE_ENGINE) {
        o->Add("delaySeconds", n.delaySeconds);
        auto c = std::make_shared<JObject>();
        c->Add("r", double{n.color.r});
        c->Add("g", double{n.color.g});
        c->Add("b", double{n.color.b});
        c->Add("a", double{n.color.a});
        o->Add("color", c);
        o->Add("kind", n.kind);
    } else {
        o->Add("repeatDay", n.repeatDay);
    }
    return o;
}

// Members absent from the entry get defaults, so one reader serves both forms. A plug-in entry,
// which has no colour, comes back as opaque black (0, 0, 0, 1).
DesktopNotification FromJson(const JObjectPtr& o) {
    DesktopNotification n;
    n.source = (*o)["source"]->OptString();
    n.title = (*o)["title"]->OptString();
    n.message = (*o)["message"]->OptString();
    n.time = (*o)["time"]->OptLong(0);
    n.repeatDay = (*o)["repeatDay"]->OptBool(false);
    n.delaySeconds = (*o)["delaySeconds"]->OptDouble(0);
    auto c = (*o)["color"]->OptObject();
    n.color = {(*c)["r"]->OptFloat(0), (*c)["g"]->OptFloat(0), (*c)["b"]->OptFloat(0),
               (*c)["a"]->OptFloat(1)};
    n.kind = (*o)["kind"]->OptString();
    return n;
}

}  // namespace

DesktopNotificationFile::DesktopNotificationFile(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

fs::path DesktopNotificationFile::Path() const {
    const fs::path& dir = dataDir_.empty() ? engine::Resources::DataDir() : dataDir_;
    return dir.empty() ? fs::path() : dir / FILE_NAME;
}

std::vector<DesktopNotification> DesktopNotificationFile::Read() const {
    std::vector<DesktopNotification> out;
    fs::path file = Path();
    if (file.empty()) return out;
    auto text = ReadWholeFile(file);
    // A file that is not there is normal before the first notification, so it gives an empty list
    // without the warning that damaged text gets below.
    if (!text) return out;
    auto root = JObject::OptParse(*text, nullptr);
    auto list = root ? (*root)["notifications"]->GetArray() : nullptr;
    if (!list) {
        engine::Log::Warning("[DesktopPlugin] " + std::string(FILE_NAME) +
                             " is damaged; reading it as no notifications");
        return out;
    }
    // List items that are not objects are skipped, and so disappear from the file at the next
    // Write.
    for (int i = 0; i < list->Count(); ++i)
        if (auto o = (*list)[i]->GetObject()) out.push_back(FromJson(o));
    return out;
}

bool DesktopNotificationFile::Write(const std::vector<DesktopNotification>& list) const {
    fs::path file = Path();
    if (file.empty()) {
        engine::Log::Warning("[DesktopPlugin] no data directory: notifications are not kept");
        return false;
    }
    auto array = std::make_shared<JArray>();
    for (auto& n : list)
        array->Add(ToJson(n));
    auto root = std::make_shared<JObject>();
    root->Add("notifications", array);
    std::string error;
    // WriteFileAtomic keeps the old file on failure, so a change that could not be saved leaves
    // the earlier list readable.
    if (!WriteFileAtomic(file, root->ToString() + "\n", &error)) {
        engine::Log::Warning("[DesktopPlugin] " + std::string(FILE_NAME) + ": " + error);
        return false;
    }
    return true;
}

// Equal notifications are not merged: adding the same one twice gives two entries.
bool DesktopNotificationFile::Add(const DesktopNotification& n) {
    auto list = Read();
    list.push_back(n);
    return Write(list);
}

bool DesktopNotificationFile::Clear(const std::string& source) {
    auto list = Read();
    // Entries of other sources keep their order. The file is rewritten even when nothing matched.
    std::erase_if(list, [&](const DesktopNotification& n) { return n.source == source; });
    return Write(list);
}

void DesktopLocalNotifications::Send(double delaySeconds, const std::string& title,
                                     const std::string& message, Color smallIconColor,
                                     const std::string& smallIconKind) {
    DesktopNotification n;
    n.source = DesktopNotificationFile::SOURCE_ENGINE;
    n.title = title;
    n.message = message;
    // Negative, infinite and NaN delays count as 0, which makes the notification due now and keeps
    // llround within sensible input. A delay of 2.5 adds 2500 ms.
    double delay = std::isfinite(delaySeconds) && delaySeconds > 0 ? delaySeconds : 0;
    n.time = NowEpochMillis() + static_cast<int64_t>(std::llround(delay * 1000.0));
    n.delaySeconds = delay;
    n.color = smallIconColor;
    n.kind = smallIconKind;
    // Add has already warned when this is false. The title and message stay out of the log.
    if (file_.Add(n)) engine::Log::Info("[DesktopPlugin] scheduled a local notification");
}

void DesktopLocalNotifications::CancelAll() {
    file_.Clear(DesktopNotificationFile::SOURCE_ENGINE);
}

std::shared_ptr<DesktopLocalNotifications> DesktopLocalNotifications::Install(fs::path dataDir) {
    auto n = std::make_shared<DesktopLocalNotifications>(std::move(dataDir));
    engine::LocalNotifications::SetCurrent(n);
    return n;
}

}  // namespace VelaPlugin::Desktop
