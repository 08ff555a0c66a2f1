/*
 * Exercises TRegistry on a temporary folder made for each test: a missing key opens only when its
 * creation is asked for, names match in any letter case, and a key opened read-only refuses
 * changes. The fixture points the store at its folder before a test and takes the setting back
 * afterwards, so tests do not see each other's keys. What is written is read back through a
 * reopened key or a second TRegistry, which makes the shared store carry it.
 */
#include "platform/registry/registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::registry;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a valid folder the assertion stops the setup before the store is redirected.
        ASSERT_TRUE(dir.isValid());
        setRegistryFolder(dir.path());
    }
    void TearDown() override { setRegistryFolder(QString()); }
    QTemporaryDir dir;
};

const QString kEditionKey = QStringLiteral("Software\\nrvsoft\\quantiva\\sheel");

TEST_F(RegistryTest, MissingKeyDoesNotOpenUnlessCreated) {
    TRegistry reg(TRootKey::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKeyReadOnly(kEditionKey));
    EXPECT_FALSE(reg.OpenKey(kEditionKey, false));
    EXPECT_TRUE(reg.OpenKey(kEditionKey, true));
    EXPECT_TRUE(reg.GetValueNames().isEmpty());
    EXPECT_TRUE(TRegistry(TRootKey::HKEY_LOCAL_MACHINE).KeyExists(kEditionKey));
    // Each root key is its own store.
    EXPECT_FALSE(TRegistry(TRootKey::HKEY_CLASSES_ROOT).KeyExists(kEditionKey));
}

TEST_F(RegistryTest, ValuesSurviveAndIgnoreLetterCase) {
    {
        TRegistry reg(TRootKey::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kEditionKey, true));
        EXPECT_TRUE(reg.WriteString(QStringLiteral("计价软件2024"), QStringLiteral("/opt/a/quantiva")));
        EXPECT_TRUE(reg.WriteInteger(QStringLiteral("Count"), 7));
    }
    // The writer went out of scope above, so these values must come from the store and not from
    // its memory.
    TRegistry reg(TRootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("software\\NRVSOFT\\quantiva\\sheel")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("计价软件2024")), QStringLiteral("/opt/a/quantiva"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("count")), 7);
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("COUNT")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("other")));
    // The second argument is what a missing value gives, here -3.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("other"), -3), -3);
    // Read-only keys refuse writes.
    EXPECT_FALSE(reg.WriteString(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_EQ(reg.GetValueNames().size(), 2);
}

TEST_F(RegistryTest, DefaultValueOfAKey) {
    TRegistry reg(TRootKey::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\.yss"), true));
    EXPECT_TRUE(reg.WriteString(QString(), QStringLiteral("yss file")));
    // The key was created with a leading backslash and is found without it, so both spellings name
    // one key below the root.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral(".yss")));
    EXPECT_EQ(reg.ReadString(QString()), QStringLiteral("yss file"));
    EXPECT_TRUE(reg.DeleteValue(QString()) == false);  // read-only
}

}  // namespace
