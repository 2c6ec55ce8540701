#pragma once
// AccountService: the account service's form posts and pages.
//   POST /ucenter/user/login_with_visitor    appid, device, version
//   POST /ucenter/user/login_with_username   username, pwd, appid, device, version
//   POST /ucenter/user/register_with_username  the same fields
//   GET  /ucenter/user/reset_password.html   the password-reset page
//   GET  /user/my.html?data=JSON             the user centre for a token
// Replies are JSON objects {"code", "msg", "data": {"username", "password"
// (only for a new visitor account, whose password the service made up),
// "open_id", "token"}}; code 0 is success. Passwords are kept only as
// salted PBKDF2-HMAC-SHA256 hashes; every login issues a new token.

#include <cstdint>
#include <string>

namespace httplib {
class Server;
}

namespace wcserver {

class Database;

class AccountService {
public:
    static constexpr int kIterations = 60000;

    explicit AccountService(Database& db);
    void Register(httplib::Server& http);
    // PBKDF2 iterations run by every service of this process so far: the
    // work a login costs, whether or not its account exists.
    static std::int64_t HashedIterations();

    // The reply bodies of the three posts (used by the routes and by tests).
    std::string Visitor(const std::string& appId);
    std::string Login(const std::string& appId, const std::string& username,
                      const std::string& password);
    std::string SignUp(const std::string& appId, const std::string& username,
                       const std::string& password);

private:
    // The account's open id, or "" when the name or password is wrong.
    std::string Verify(const std::string& appId, const std::string& username,
                       const std::string& password);
    // The new account's open id, or "" when the name is taken.
    std::string Create(const std::string& appId, const std::string& username,
                       const std::string& password, bool visitor);
    std::string IssueToken(const std::string& openId);

    Database& db_;
};

}  // namespace wcserver
