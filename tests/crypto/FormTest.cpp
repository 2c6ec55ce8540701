/*
 * Checks the URL encoding of form fields and the encryption of fields added through FormFieldAES,
 * with the key taken from the scratch records.
 */
#include <gtest/gtest.h>

#include "online/crypto/AESUtil.h"
#include "online/crypto/FormFieldAES.h"
#include "online/http/WWWForm.h"
#include "tests/crypto/CryptoTestSupport.h"

namespace VelaPlugin::Security {
namespace {

TEST(WWWFormTest, EncodesFieldsInOrder) {
    Http::WWWForm form;
    form.AddField("A", "Order.GetList");
    form.AddField("b c", "x+y/z=");
    form.AddField("\xC3\xBC", "&~*-._");
    form.AddField("A", "");
    // A repeated name stays a separate pair and an empty value keeps its "=". A space becomes "+",
    // so a literal "+" has to become %2B.
    EXPECT_EQ(form.EncodeUrl(), "A=Order.GetList&b+c=x%2By%2Fz%3D&%C3%BC=%26%7E*-._&A=");
    EXPECT_EQ(Http::WWWForm().EncodeUrl(), "");
}

TEST(FormFieldAESTest, EncryptsValuesAndOptionallyNames) {
    cryptotest::ScratchAssets assets;
    Http::WWWForm form;
    FormFieldAES::AddFieldAES(form, "P", "True");
    FormFieldAES::AddFieldAESAll(form, "P", "True");
    ASSERT_EQ(form.Fields().size(), 2u);
    EXPECT_EQ(form.Fields()[0].first, "P");
    EXPECT_EQ(form.Fields()[0].second, "yv+NVxn1BQXaqYNnC03KkA==");
    EXPECT_EQ(AESUtil::DefaultDecrypt(form.Fields()[1].first), "P");
    EXPECT_EQ(form.Fields()[1].second, "yv+NVxn1BQXaqYNnC03KkA==");
    // Thirty characters end just inside the escape of the second "=".
    EXPECT_EQ(form.EncodeUrl().substr(0, 30), "P=yv%2BNVxn1BQXaqYNnC03KkA%3D%");
}

}  // namespace
}  // namespace VelaPlugin::Security
