// Fuzz target for received WebSocket RPC messages: the text is decrypted
// (for a client with a key) and parsed into a frame, and the frame is read
// the way the dispatch reads each kind: a ping's echo, a pong's round trip,
// a request or push (then routed by its action), a reply and a kill.
//
// The input is taken three ways: as plain text, as encrypted text received
// by a client with a key (hostile ciphertext: Base64, block and key
// errors), and sealed with that key first, which must decrypt back to the
// input. Only the crypto and JSON errors the message handling catches may
// come out; a frame written back by a request or reply must parse again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "json/Json.h"
#include "online/crypto/AESUtil.h"
#include "online/crypto/CryptoException.h"
#include "online/rpc/RPCReq.h"
#include "online/rpc/RPCResp.h"
#include "online/rpc/RPCRouter.h"
#include "online/rpc/WsClient.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace VelaPlugin::Data::Json;
using VelaPlugin::RPC::RPCReq;
using VelaPlugin::RPC::RPCResp;
using VelaPlugin::RPC::RPCRouter;
using VelaPlugin::RPC::WsClient;
using VelaPlugin::Security::AESUtil;
using VelaPlugin::Security::CryptoException;

namespace {

constexpr const char* kKey = "0123456789abcdef";
constexpr const char* kIV = "fedcba9876543210";

void Fail(const char* what) {
    fuzz_support::Fail("fuzz_rpc_frame", what);
}

const RPCRouter& Router() {
    static const RPCRouter router = [] {
        RPCRouter r;
        r.Register("Game.Echo", [](RPCReq&) {});
        r.Register("Game", "Ping", [](RPCReq&) {});
        r.Register("Shop.", [](RPCReq&) {});
        return r;
    }();
    return router;
}

void Reparses(const JObjectPtr& frame) {
    if (!WsClient::ParseFrame(frame->ToString())) Fail("a written frame does not parse back");
}

void ReadFrame(const JObjectPtr& frame) {
    const std::string type = (*frame)["T"]->AsString().value_or("");
    if (type == "Ping") {
        auto pong = std::make_shared<JObject>();
        pong->Add("T", "Pong");
        pong->Add("P", (*frame)["P"]);
        Reparses(pong);
    } else if (type == "Pong") {
        for (double now : {0.0, 1.5, 86400.0 * 30, 1e300})
            static_cast<void>(WsClient::RoundTrip(now, (*frame)["P"]));
    } else if (type == "Req" || type == "Push") {
        auto req = RPCReq::FromJson(frame);
        if (!req->Param) Fail("a received request has no parameter object");
        static_cast<void>(Router().Get(req->Action));
        req->OnResp = [](const RPCResp& resp) { Reparses(resp.ToJson()); };
        req->RetError("RPC请求不支持");
        Reparses(req->ToJson());
    } else if (type == "Resp") {
        auto req = std::make_shared<RPCReq>();
        req->ID = (*frame)["ID"]->AsInt();
        const RPCResp resp = RPCResp::FromJson(req, frame);
        if (!resp.Ret) Fail("a received reply has no result token");
        static_cast<void>(resp.Success());
        Reparses(resp.ToJson());
    } else if (type == "Kill") {
        static_cast<void>((*frame)["R"]->GetString().value_or(""));
    }
}

// One message text as the client handles it after any decryption.
void Handle(const std::string& text) {
    try {
        if (const JObjectPtr frame = WsClient::ParseFrame(text)) ReadFrame(frame);
    } catch (const JsonException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::QuietLog();
    const std::string text(fuzz_support::AsText(data, size));
    Handle(text);

    try {
        Handle(AESUtil::Decrypt(text, kKey, kIV));
    } catch (const CryptoException&) {
    }

    // Zero padding cannot carry trailing zero bytes; text never ends in one.
    std::string plain = text;
    while (!plain.empty() && plain.back() == '\0')
        plain.pop_back();
    const std::string sealed = AESUtil::Encrypt(std::string_view(plain), kKey, kIV);
    if (AESUtil::Decrypt(sealed, kKey, kIV) != plain) Fail("a sealed frame did not decrypt back");

    for (double now : {0.0, 12.25, 1e7, -3.0, 1e300})
        static_cast<void>(WsClient::Millis(now));
    return 0;
}
