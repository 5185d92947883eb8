// The module's entry points: class objects, unloading and registration.
#include "platform/guid_text.h"
#include "platform/registry.h"
#include "server/built_module.h"
#include "support/temp_folder.h"

namespace verdiq {
namespace {

// Each test has a copy of the module's file, so no other test's objects or switches count.
class Module : public testing::Test {
 protected:
  // Copying comes before loading, and both rest on the order of the fields below: path_ is built
  // from folder_, and module_ is declared last so that it is destroyed first, while the folder
  // still stands.
  Module() {
    std::filesystem::copy_file(BuiltModule::Path(), path_);
    module_.emplace(path_);
  }

  const TempFolder folder_;
  // The space and the apostrophe are part of the test. Registration has to store this path whole,
  // though an apostrophe also delimits strings in registration scripts. make_preferred gives it
  // the platform's separators before it is compared with what the registry holds.
  const std::filesystem::path path_ = (folder_.Path() / "it's a module.dll").make_preferred();
  // An optional, so that a test can unload the module with reset and still ask about path_
  // afterwards.
  std::optional<BuiltModule> module_;
};

// The objects made in the loop are released at the end of each round. The closing CanUnloadNow
// therefore also shows that none of the refused calls left a reference or a count behind.
TEST_F(Module, HandsOutFactoriesForItsTwoClassesOnly) {
  for (const CLSID& clsid : {CLSID_Verdiq, CLSID_QKey}) {
    const ComPtr<IUnknown> object = module_->Create<IUnknown>(clsid);
    EXPECT_TRUE(Query<IQProps>(object) && Query<IQPersist>(object));
    EXPECT_EQ(bool{Query<IQKey>(object)}, bool{clsid == CLSID_QKey});
  }
  // Pointing the variable at itself makes it non-null, so the null check after the refused call
  // proves that the call cleared it. IID_IQKey serves there as a well-formed GUID that names no
  // class.
  void* object = &object;
  EXPECT_RESULT(module_->GetClassObject(IID_IQKey, IID_IClassFactory, &object),
                CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_RESULT(module_->GetClassObject(CLSID_QKey, IID_IQKey, &object), E_NOINTERFACE);
  EXPECT_RESULT(module_->GetClassObject(CLSID_QKey, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_RESULT(module_->Factory(CLSID_Verdiq)->CreateInstance(nullptr, IID_IQKey, &object),
                E_NOINTERFACE);
  EXPECT_OK(module_->CanUnloadNow());
}

// COM lets an aggregating caller ask for nothing but IUnknown at creation, hence the refusal of
// IID_IVerdiq first. Any object can play the outer one. The last line shows delegation: IUnknown
// asked through the inner object's IVerdiq has to be the identity of the outer.
TEST_F(Module, ObjectsCanBeAggregated) {
  const ComPtr<IUnknown> outer = module_->Create<IUnknown>(CLSID_QKey);
  const ComPtr<IClassFactory> factory = module_->Factory(CLSID_Verdiq);
  ComPtr<IUnknown> inner;
  EXPECT_RESULT(factory->CreateInstance(outer.Get(), IID_IVerdiq, inner.PutVoid()),
                CLASS_E_NOAGGREGATION);
  ASSERT_OK(factory->CreateInstance(outer.Get(), IID_IUnknown, inner.PutVoid()));
  EXPECT_EQ(Query<IUnknown>(Query<IVerdiq>(inner)), outer);
}

TEST_F(Module, UnloadsOnceObjectsAndLocksAreGone) {
  ComPtr<IVerdiq> keyer = module_->Create<IVerdiq>(CLSID_Verdiq);
  EXPECT_RESULT(module_->CanUnloadNow(), S_FALSE);
  keyer.Reset();
  // Each factory here is a temporary that is gone by the end of its statement, so the lock alone
  // keeps the module busy. It is taken through one factory and given back through another, so the
  // count has to belong to the module.
  EXPECT_OK(module_->Factory(CLSID_QKey)->LockServer(true));
  EXPECT_RESULT(module_->CanUnloadNow(), S_FALSE);
  EXPECT_OK(module_->Factory(CLSID_QKey)->LockServer(false));
  // Fatal on failure, because the reset below would otherwise unload code that is still in use.
  ASSERT_OK(module_->CanUnloadNow());

  EXPECT_TRUE(SharedLibrary::IsLoaded(path_));
  module_.reset();
  EXPECT_FALSE(SharedLibrary::IsLoaded(path_));
}

using Values = std::vector<RegistryValue>;

// Gives nullopt when the key can't be read, which differs from an empty list for a key without
// values. A subkey brings its own leading backslash, as in "\\TypeLib".
std::optional<Values> ClassKey(Hive hive, REFCLSID clsid, std::u16string_view subkey = {}) {
  Values values;
  const std::u16string path = u"Software\\Classes\\CLSID\\" + GuidToText(clsid).append(subkey);
  return SUCCEEDED(ReadRegistryKey(hive, path, &values)) ? std::optional(values) : std::nullopt;
}

TEST_F(Module, RegistersForTheMachineAndUnregisters) {
  constexpr Hive kHive = Hive::kLocalMachine;
  ASSERT_OK(module_->RegisterServer());
  EXPECT_EQ(ClassKey(kHive, CLSID_Verdiq), (Values{{u"", u"Verdiq Class"}}));
  EXPECT_EQ(ClassKey(kHive, CLSID_QKey), (Values{{u"", u"QKey Class"}}));
  for (const CLSID& clsid : {CLSID_Verdiq, CLSID_QKey}) {
    EXPECT_EQ(ClassKey(kHive, clsid, u"\\InprocServer32"),
              (Values{{u"", path_.u16string()}, {u"ThreadingModel", u"Free"}}));
    EXPECT_EQ(ClassKey(kHive, clsid, u"\\TypeLib"), (Values{{u"", GuidToText(LIBID_VERDIQLib)}}));
    EXPECT_EQ(ClassKey(kHive, clsid, u"\\Version"), (Values{{u"", u"1.0"}}));
  }
  ASSERT_OK(module_->UnregisterServer());
  EXPECT_FALSE(ClassKey(kHive, CLSID_Verdiq) || ClassKey(kHive, CLSID_QKey));
}

TEST_F(Module, InstallsForTheUserOnlyWhenAskedExactly) {
  const std::pair<const char16_t*, bool> cases[] = {
      {u"USER", true}, {u"username", false}, {nullptr, false}};
  // Install and uninstall get the same command line, since that line decides the hive. Each case
  // leaves both hives without the class, and the next one relies on that.
  for (const auto& [command_line, for_user] : cases) {
    ASSERT_OK(module_->Install(true, command_line));
    EXPECT_EQ(ClassKey(Hive::kCurrentUser, CLSID_QKey).has_value(), for_user);
    EXPECT_EQ(ClassKey(Hive::kLocalMachine, CLSID_QKey).has_value(), !for_user);
    ASSERT_OK(module_->Install(false, command_line));
    EXPECT_FALSE(ClassKey(Hive::kCurrentUser, CLSID_QKey) ||
                 ClassKey(Hive::kLocalMachine, CLSID_QKey));
  }
}

TEST(RegisteredModule, ComCreatesItsObjectsUntilItIsUnregistered) {
  ComPtr<IVerdiq> keyer;
  const auto create = [&] {
    return CoCreateInstance(CLSID_Verdiq, nullptr, CLSCTX_INPROC_SERVER, IID_IVerdiq,
                            keyer.PutVoid());
  };
  ASSERT_OK(BuiltModule::Shared().RegisterServer());
  // Not fatal, so that the module is unregistered even when creation fails. The object made here
  // is still held at that point.
  EXPECT_OK(create());
  ASSERT_OK(BuiltModule::Shared().UnregisterServer());
  EXPECT_RESULT(create(), REGDB_E_CLASSNOTREG);
}

}  // namespace
}  // namespace verdiq
