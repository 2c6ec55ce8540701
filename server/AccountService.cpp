/*
 * Creates and checks user accounts and answers the form posts with JSON text. Register binds the
 * routes to Visitor, Login and SignUp, which check their input and leave hashing and account rows
 * to Create and Verify. A successful post ends in IssueToken, and the account page later looks
 * that token up together with its open id. Names are unique per app id, so two apps may each have
 * the same user name. Lasting state lives in the database; the process itself shares only an
 * iteration counter, a name pattern and one salt.
 */
#include "server/AccountService.h"

#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <stdexcept>

#include "json/Json.h"
#include "server/Database.h"
#include "server/Html.h"
#include "server/RandomId.h"

namespace wcserver {

using namespace VelaPlugin::Data::Json;

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Shared by every service object in the process and by the server's worker threads, hence atomic.
std::atomic<std::int64_t> hashedIterations{0};

// Derives 32 bytes, the output size of SHA-256, so a single PBKDF2 block is enough. The result is
// raw binary and may contain zero bytes, so it must travel with its length and not as a C string.
// The counter goes up before the derivation, so a call that throws is counted too.
std::string Hash(const std::string& password, const std::string& salt, int iterations) {
    hashedIterations += iterations;
    std::string out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(),
                          static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

// Without data the reply still carries an empty object, so clients find an object under "data" on
// failure too. The codes used below are 0 success, 1 wrong name or password, 2 name taken, 3
// missing field, 4 malformed name and 5 bad password length.
std::string Reply(int code, const std::string& msg, const JObjectPtr& data = nullptr) {
    auto r = std::make_shared<JObject>();
    r->Add("code", code);
    r->Add("msg", msg);
    r->Add("data", data ? data : std::make_shared<JObject>());
    return r->ToString();
}

// Callers cannot tell a missing field from an empty one; both read as "".
std::string Field(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : "";
}

}  // namespace

AccountService::AccountService(Database& db) : db_(db) {}

std::int64_t AccountService::HashedIterations() {
    return hashedIterations.load();
}

// The handlers keep "this", so the service must outlive the server's use of these routes. The
// captured content type points to a string literal, which lives as long as the program.
void AccountService::Register(httplib::Server& http) {
    const char* json = "application/json; charset=utf-8";
    http.Post("/ucenter/user/login_with_visitor",
              [this, json](const httplib::Request& req, httplib::Response& res) {
                  res.set_content(Visitor(Field(req, "appid")), json);
              });
    http.Post("/ucenter/user/login_with_username",
              [this, json](const httplib::Request& req, httplib::Response& res) {
                  res.set_content(
                      Login(Field(req, "appid"), Field(req, "username"), Field(req, "pwd")), json);
              });
    http.Post("/ucenter/user/register_with_username",
              [this, json](const httplib::Request& req, httplib::Response& res) {
                  res.set_content(
                      SignUp(Field(req, "appid"), Field(req, "username"), Field(req, "pwd")), json);
              });
    http.Get("/ucenter/user/reset_password.html",
             [](const httplib::Request&, httplib::Response& res) {
                 res.set_content(Html::Page("Reset password",
                                            "<h1>Reset password</h1><p>Passwords of this local "
                                            "service are reset by its operator.</p>"),
                                 "text/html; charset=utf-8");
             });
    http.Get("/user/my.html", [this](const httplib::Request& req, httplib::Response& res) {
        // The page trusts nothing in "data" but a token the service issued
        // for that open id.
        JObjectPtr data = JObject::OptParse(Field(req, "data"), nullptr);
        std::string body = "<h1>My account</h1><p>Please sign in again.</p>";
        if (data) {
            // Token and open id must match in the same row, so a valid token sent with another
            // account's open id still gets the sign-in text. Both values are bound as parameters
            // and never become part of the SQL.
            auto rows = db_.Query(
                "SELECT a.username, a.visitor FROM tokens t JOIN accounts a"
                " ON a.open_id = t.open_id WHERE t.token = ? AND t.open_id = ?",
                {(*data)["token"]->OptString(), (*data)["openid"]->OptString()});
            if (!rows.empty())
                body = "<h1>My account</h1><p>Signed in as " +
                       Html::Escape(Database::Text(rows[0][0])) +
                       (Database::Int(rows[0][1]) ? " (visitor)" : "") + "</p>";
        }
        res.set_content(Html::Page("My account", body), "text/html; charset=utf-8");
    });
}

std::string AccountService::Visitor(const std::string& appId) {
    if (appId.empty()) return Reply(3, "缺少参数");
    std::string username, password, openId;
    while (openId.empty()) {  // a made-up name that is taken is made up again
        username = "guest_" + RandomId::Hex(5);
        password = RandomId::Hex(6);
        openId = Create(appId, username, password, true);
    }
    auto data = std::make_shared<JObject>();
    data->Add("username", username);
    // This reply is the one chance to tell the password, since Create stores only its salt and
    // hash.
    data->Add("password", password);
    data->Add("open_id", openId);
    data->Add("token", IssueToken(openId));
    return Reply(0, "", data);
}

std::string AccountService::Login(const std::string& appId, const std::string& username,
                                  const std::string& password) {
    // Empty fields are turned away before Verify, so they cost no hashing.
    if (appId.empty() || username.empty() || password.empty()) return Reply(3, "缺少参数");
    std::string openId = Verify(appId, username, password);
    // An unknown name and a wrong password get the same answer, matching the equal work Verify
    // does for both.
    if (openId.empty()) return Reply(1, "用户名或密码错误");
    auto data = std::make_shared<JObject>();
    data->Add("username", username);
    data->Add("open_id", openId);
    data->Add("token", IssueToken(openId));
    return Reply(0, "", data);
}

std::string AccountService::SignUp(const std::string& appId, const std::string& username,
                                   const std::string& password) {
    // Built once because compiling a regex is slow; matching only reads it, so threads can share
    // it.
    static const std::regex kName("^[a-zA-Z0-9_]{6,16}$");
    if (appId.empty()) return Reply(3, "缺少参数");
    if (!std::regex_match(username, kName)) return Reply(4, "用户名错误");
    // Counts bytes, not characters: six ASCII characters pass, while six characters of three bytes
    // each make 18 and are refused.
    if (password.size() < 6 || password.size() > 16) return Reply(5, "密码错误");
    // Spares the hashing when the name is already taken. It cannot settle a race, because another
    // sign-up may insert the name before Create runs; the insert there decides.
    if (!db_.Query("SELECT 1 FROM accounts WHERE app_id = ? AND username = ?", {appId, username})
             .empty())
        return Reply(2, "用户名已存在");
    std::string openId = Create(appId, username, password, false);
    if (openId.empty()) return Reply(2, "用户名已存在");  // taken meanwhile, maybe elsewhere
    auto data = std::make_shared<JObject>();
    data->Add("username", username);
    data->Add("open_id", openId);
    data->Add("token", IssueToken(openId));
    return Reply(0, "", data);
}

std::string AccountService::Verify(const std::string& appId, const std::string& username,
                                   const std::string& password) {
    auto rows = db_.Query(
        "SELECT open_id, salt, hash, iterations FROM accounts WHERE app_id = ? AND username = ?",
        {appId, username});
    if (rows.empty()) {
        // The same work as for a real account, so the time of the answer
        // does not tell whether the name exists.
        static const std::string dummySalt = RandomId::Bytes(16);
        Hash(password, dummySalt, kIterations);
        return "";
    }
    // Uses the salt and iteration count stored with the account, so a change of kIterations leaves
    // existing accounts able to sign in.
    std::string hash =
        Hash(password, Database::Text(rows[0][1]), static_cast<int>(Database::Int(rows[0][3])));
    std::string stored = Database::Text(rows[0][2]);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides. Its running time does not show where the first difference lies, as an ordinary
    // comparison could.
    if (hash.size() != stored.size() || CRYPTO_memcmp(hash.data(), stored.data(), hash.size()))
        return "";
    return Database::Text(rows[0][0]);
}

std::string AccountService::Create(const std::string& appId, const std::string& username,
                                   const std::string& password, bool visitor) {
    // A fresh salt for each account makes equal passwords give different hashes.
    std::string openId = RandomId::Hex(16), salt = RandomId::Bytes(16);
    // The unique name decides between concurrent sign-ups, also across
    // service processes.
    int made = db_.Exec(
        "INSERT INTO accounts (open_id, app_id, username, salt, hash, iterations, visitor,"
        " created) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (app_id, username) DO NOTHING",
        {openId, appId, username, salt, Hash(password, salt, kIterations),
         std::int64_t{kIterations}, std::int64_t{visitor ? 1 : 0}, Now()});
    // With DO NOTHING a taken name is no error but an insert of zero rows, so only a count of 1
    // proves that this call made the account.
    return made == 1 ? openId : "";
}

// Adds a row without touching earlier ones, so signing in on a second device does not end the
// first session.
std::string AccountService::IssueToken(const std::string& openId) {
    std::string token = RandomId::Hex(24);
    db_.Exec("INSERT INTO tokens (token, open_id, created) VALUES (?, ?, ?)",
             {token, openId, Now()});
    return token;
}

}  // namespace wcserver
