/*
 * Checks how a ProgID or CLSID leads to an object, either through a factory registered in this
 * process or through a text file that names the module serving each ProgID. The Registry fixture
 * points the lookup at a temporary file that writeFile() fills, and its TearDown deletes the file
 * and revokes the factory, so no registration reaches the next test. The last test does without
 * the fixture because it reads the list placed beside the executable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/ole/ClassRegistry.h"
#include "platform/ole/OleDispatchDriver.h"
#include "platform/ole/OleObjectFactory.h"
#include "platform/win32/Module.h"
#include "tests/ole/TestShape.h"

namespace {

// {2F8A1B3C-4D5E-4F60-8172-93A4B5C6D7E8}
const CLSID CLSID_TestShape = {0x2F8A1B3C, 0x4D5E, 0x4F60, {0x81, 0x72, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8}};
// Constructing the factory does not register it: the first test expects this ProgID to be unknown
// until Register() is called.
COleObjectFactory g_shapeFactory(CLSID_TestShape, RUNTIME_CLASS(CTestShape), FALSE, "VqTest.Shape");

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        path = ::testing::TempDir() + "vq_servers_test.reg";
        vq::setRegistrationFile(path);
    }
    void TearDown() override {
        vq::setRegistrationFile("");
        std::remove(path.c_str());
        // Runs also after tests that never registered the factory or have already revoked it, so
        // Revoke() has to accept that.
        g_shapeFactory.Revoke();
    }
    // The stream is a temporary, so the file is closed and its text written out by the end of the
    // statement. Earlier content is replaced.
    void writeFile(const std::string& text) { std::ofstream(path) << text; }
    std::string path;
};

} // namespace

TEST_F(Registry, UnregisteredProgIdFailsQuietly) {
    writeFile("# nothing here\n");
    COleDispatchDriver driver;
    COleException error;
    EXPECT_FALSE(driver.CreateDispatch("VqTest.Shape", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    EXPECT_FALSE(driver.CreateDispatch("VqTest.Shape")) << "no exception object: nothing is raised";
    EXPECT_EQ(driver.m_lpDispatch, nullptr);

    writeFile("VqTest.Missing  no-such-module.so\n");
    EXPECT_FALSE(driver.CreateDispatch("VqTest.Missing"))
        << "a module that cannot be loaded is an unregistered server";
}

TEST_F(Registry, RegisteredFactoryCreatesObjectsOwnedByTheClient) {
    ASSERT_TRUE(g_shapeFactory.Register());
    EXPECT_TRUE(g_shapeFactory.IsRegistered());
    // Counts are compared with this starting value, so shapes alive elsewhere do not matter.
    int alive = CTestShape::s_alive;
    {
        COleDispatchDriver driver;
        ASSERT_TRUE(driver.CreateDispatch("vqtest.shape")) << "ProgIDs fold case";
        EXPECT_EQ(CTestShape::s_alive, alive + 1);
        // Gives the C++ object without adding a reference, as the count of 1 below shows.
        CCmdTarget* target = CCmdTarget::FromIDispatch(driver.m_lpDispatch);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->m_dwRef, 1) << "the client holds the only reference";
    }
    EXPECT_EQ(CTestShape::s_alive, alive);
    g_shapeFactory.Revoke();
    COleDispatchDriver driver;
    EXPECT_FALSE(driver.CreateDispatch(CLSID_TestShape));
}

TEST_F(Registry, RegistrationFileLoadsTheServingModule) {
    // The wanted entry follows a comment and another server's line ending in CRLF, so the reader
    // has to cope with both.
    writeFile(std::string("# servers\nVqTest.Other other.so\r\nVqTest.Module ") + VQ_TEST_SERVER_MODULE +
              "\n");
    COleDispatchDriver driver;
    ASSERT_TRUE(driver.CreateDispatch("VqTest.Module"));
    static const BYTE params[] = VTS_I4;
    // A writable string, because LPOLESTR points to non-const characters.
    std::u16string name = u"Twice";
    LPOLESTR p = name.data();
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(driver.m_lpDispatch->GetIDsOfNames(IID_NULL, &p, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    LONG r = 0;
    driver.InvokeHelper(id, DISPATCH_METHOD, VT_I4, &r, params, 21);
    EXPECT_EQ(r, 42);
}

TEST(RegistrationFile, TheBuildListsServersBesideTheExecutable) {
    std::string path = vq::registrationFile();
    EXPECT_EQ(path, vq::programFolder() + "/servers.reg");
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("VqTest.Module libole_test_server.so\n"), std::string::npos) << text;
    COleDispatchDriver driver;
    EXPECT_TRUE(driver.CreateDispatch("VqTest.Module"));
}
