/*
 * Turns the updater's callbacks into ordered text lines, such as "find:fixes:5" or "verify-ok",
 * which tests compare whole or search. The flags are read inside the callbacks, so they must be
 * set before the event they affect. The updater holds a pointer to the recorder, so it has to stay
 * at one address while a run is going.
 */
#pragma once
// An update listener that writes every call as a line and, optionally,
// starts the download when patches are found (as the start screen does).

#include <sstream>
#include <string>
#include <vector>

#include "online/update/IUpdateListener.h"
#include "online/update/UpdateManager.h"

namespace testing_support {

class RecordingListener : public VelaPlugin::Update::IUpdateListener {
public:
    bool downloadOnFind = false;
    bool logProgress = false;
    std::vector<std::string> calls;

    void OnPassUpdate() override { calls.push_back("pass"); }
    void OnFindMainUpdate(const std::string& info) override { calls.push_back("main:" + info); }
    void OnFindPatchUpdate(const std::string& info, float size) override {
        std::ostringstream s;
        s << "find:" << info << ":" << size;
        calls.push_back(s.str());
        // The find line is stored first, so that lines added from inside this call come after it.
        if (downloadOnFind) VelaPlugin::Update::UpdateManager::Ins()->GotoPatchUpdate();
    }
    void OnPatchDownloadProgress(const std::string& name, float p, int i, int total) override {
        // By default just the completed report (p of 1) is kept, which leaves partial progress out
        // of the expected lists.
        if (!logProgress && p < 1) return;
        std::ostringstream s;
        s << "progress:" << name << ":" << i << "/" << total;
        // p is not part of the line, so repeated reports for one file in a row collapse into one
        // entry.
        if (calls.empty() || calls.back() != s.str()) calls.push_back(s.str());
    }
    void OnPatchDownloadFail(const std::string& error) override {
        calls.push_back("fail:" + error);
    }
    void OnPatchDownloadFinish() override { calls.push_back("finish"); }
    void OnVerifyStart() override { calls.push_back("verify"); }
    void OnVerifyFail() override { calls.push_back("verify-fail"); }
    void OnVerifySuccess() override { calls.push_back("verify-ok"); }
    void OnError(const std::string& error) override { calls.push_back("error:" + error); }

    bool Has(const std::string& line) const {
        for (const auto& c : calls)
            if (c == line) return true;
        return false;
    }
    std::string Joined() const {
        std::string out;
        for (const auto& c : calls)
            out += c + "\n";
        return out;
    }
};

}  // namespace testing_support
