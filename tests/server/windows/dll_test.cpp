// What only the DLL has: resources, a type library, and registration by the system's own tool.
#include <process.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/guid_text.h"
#include "platform/registry.h"
#include "platform/unicode.h"
#include "server/test_host.h"

namespace verdiq {
namespace {

// The spawn functions join arguments with spaces and add no quotes, so the path brings its own.
// For the same reason "/s /u" can travel as one argument. With _P_WAIT the result is the exit
// code, or -1 if the tool could not be started, so 0 means that it ran and succeeded.
intptr_t RunRegsvr32(const wchar_t* options) {
  const std::wstring path = L'"' + BuiltModule::Path().native() + L'"';
  return _wspawnlp(_P_WAIT, L"regsvr32", L"regsvr32", options, path.c_str(), nullptr);
}

// Looks for five keys in both hives and counts those that can be read, so a key present in both
// counts twice and 0 means that neither hive has any.
int CountRegisteredKeys() {
  const std::u16string keys[] = {
      u"CLSID\\" + GuidToText(CLSID_Verdiq), u"CLSID\\" + GuidToText(CLSID_QKey),
      u"TypeLib\\" + GuidToText(LIBID_VERDIQLib), u"Interface\\" + GuidToText(IID_IVerdiq),
      u"Interface\\" + GuidToText(IID_IQFrame)};
  int count = 0;
  for (const Hive hive : {Hive::kCurrentUser, Hive::kLocalMachine}) {
    for (const std::u16string& key : keys) {
      std::vector<RegistryValue> values;
      count += SUCCEEDED(ReadRegistryKey(hive, u"Software\\Classes\\" + key, &values));
    }
  }
  return count;
}

ComPtr<ITypeLib> LoadLibraryOfDll() {
  ComPtr<ITypeLib> library;
  // REGKIND_NONE loads the library without registering it. Otherwise looking up a type would write
  // keys that CountRegisteredKeys then finds.
  EXPECT_OK(LoadTypeLibEx(BuiltModule::Path().c_str(), REGKIND_NONE, library.Put()));
  return library;
}

// Walks the library until a name matches exactly. The result is null if there is no such type or
// the library didn't load, so callers check it before use.
ComPtr<ITypeInfo> FindType(std::u16string_view wanted) {
  const ComPtr<ITypeLib> library = LoadLibraryOfDll();
  ComPtr<ITypeInfo> type;
  for (UINT index = 0; library && index < library->GetTypeInfoCount() && !type; ++index) {
    Bstr name;
    library->GetDocumentation(static_cast<INT>(index), name.Put(), nullptr, nullptr, nullptr);
    if (name.View() == wanted) library->GetTypeInfo(index, type.Put());
  }
  return type;
}

using InstalledDll = HostTest;

// The three keys are the two classes and the type library; the interfaces get none. Creation goes
// through COM, which shows that the registered path leads to a working module: a solid green frame
// must come out fully clear, with a tolerance of 0. The count after unregistering covers both
// hives.
TEST_F(InstalledDll, KeysAFrameAfterRegsvr32AndLeavesNoKeyBehind) {
  ASSERT_EQ(RunRegsvr32(L"/s"), 0);
  EXPECT_EQ(CountRegisteredKeys(), 3);
  ComPtr<IVerdiq> created;
  ASSERT_OK(CoCreateInstance(CLSID_Verdiq, nullptr, CLSCTX_ALL, IID_IVerdiq, created.PutVoid()));
  const TestKeyer keyer(created);
  keyer.SetKey(KeyFor(kGreen));
  EXPECT_TRUE(keyer.Keyed(Paint(Solid(kGreen))).Picture().Shows(Solid(kClear), 0));
  ComPtr<ITypeLib> library;
  EXPECT_OK(LoadRegTypeLib(LIBID_VERDIQLib, 1, 0, LOCALE_NEUTRAL, library.Put()));

  ASSERT_EQ(RunRegsvr32(L"/s /u"), 0);
  EXPECT_EQ(CountRegisteredKeys(), 0);
}

TEST(Dll, TheTypeLibraryLaysRecordsOutAsTheCompilerDoes) {
  const std::pair<const char16_t*, size_t> records[] = {{u"CHROMA_KEY_RAW", sizeof(CHROMA_KEY_RAW)},
                                                        {u"CK_ADJUST", sizeof(CK_ADJUST)},
                                                        {u"Q_TIME", sizeof(Q_TIME)},
                                                        {u"Q_VID_PROPS", sizeof(Q_VID_PROPS)},
                                                        {u"Q_AV_PROPS", sizeof(Q_AV_PROPS)}};
  for (const auto& [name, size] : records) {
    const ComPtr<ITypeInfo> type = FindType(name);
    ASSERT_TRUE(type) << Utf16ToUtf8(name);
    TYPEATTR* attributes = nullptr;
    ASSERT_OK(type->GetTypeAttr(&attributes));
    // Not fatal, so that the attributes are released below even when a size differs. A different
    // size would mean that a host working from the type library lays the record out unlike the
    // module.
    EXPECT_EQ(attributes->cbSizeInstance, size) << Utf16ToUtf8(name);
    type->ReleaseTypeAttr(attributes);
  }
}

// The type of each parameter of each method of `type`, through pointers, as "VT_PTR VT_I4".
std::map<std::u16string, std::vector<std::vector<VARTYPE>>> ParameterTypes(ITypeInfo& type) {
  std::map<std::u16string, std::vector<std::vector<VARTYPE>>> methods;
  TYPEATTR* attributes = nullptr;
  EXPECT_OK(type.GetTypeAttr(&attributes));
  for (UINT index = 0; attributes && index < attributes->cFuncs; ++index) {
    FUNCDESC* function = nullptr;
    if (FAILED(type.GetFuncDesc(index, &function))) {
      ADD_FAILURE() << "no method " << index;
      // No description was handed out, so there is none to release.
      continue;
    }
    Bstr name;
    UINT count = 0;
    EXPECT_OK(type.GetNames(function->memid, name.Put(), 1, &count));
    // Functions that share a name, such as the two halves of a property, add their parameters to
    // one list.
    auto& parameters = methods[std::u16string(name.View())];
    for (SHORT i = 0; i < function->cParams; ++i) {
      std::vector<VARTYPE>& chain = parameters.emplace_back();
      // Follows pointers down to the first type that isn't one: a long* gives VT_PTR, VT_I4. The
      // field lptdesc is valid only for VT_PTR, hence the test before it is read.
      for (const TYPEDESC* t = &function->lprgelemdescParam[i].tdesc; t;
           t = t->vt == VT_PTR ? t->lptdesc : nullptr) {
        chain.push_back(t->vt);
      }
    }
    type.ReleaseFuncDesc(function);
  }
  if (attributes) type.ReleaseTypeAttr(attributes);
  return methods;
}

TEST(Dll, TheTypeLibraryGivesFourCCsAsSignedLongs) {
  const ComPtr<ITypeInfo> type = FindType(u"IQFrame");
  ASSERT_TRUE(type);
  const auto methods = ParameterTypes(*type);
  using Chain = std::vector<VARTYPE>;
  // Method, zero-based parameter and expected chain. The index 1 for FrameDataGetByIndex means its
  // second parameter, a pointer through which the code is returned.
  const std::tuple<const char16_t*, size_t, Chain> fourccs[] = {
      {u"FrameDataGetByIndex", 1, {VT_PTR, VT_I4}},
      {u"FrameDataGet", 0, {VT_I4}},
      {u"FrameDataSet", 0, {VT_I4}},
  };
  for (const auto& [method, parameter, expected] : fourccs) {
    const auto found = methods.find(method);
    ASSERT_NE(found, methods.end()) << Utf16ToUtf8(method);
    ASSERT_GT(found->second.size(), parameter) << Utf16ToUtf8(method);
    EXPECT_EQ(found->second[parameter], expected) << Utf16ToUtf8(method);
  }
  // Nor does any other parameter of the frame take an unsigned number.
  for (const auto& [method, parameters] : methods) {
    // A chain ends at a named type, so this sees unsigned numbers passed directly or through
    // pointers, but not those inside records.
    for (const Chain& chain : parameters) {
      for (const VARTYPE vt : {VT_UI1, VT_UI2, VT_UI4, VT_UI8, VT_UINT}) {
        EXPECT_EQ(std::count(chain.begin(), chain.end(), vt), 0) << Utf16ToUtf8(method);
      }
    }
  }
}

TEST(Dll, AHostCanCallAMethodThroughTheTypeLibrary) {
  const ComPtr<IQProps> props = BuiltModule::Shared().Create<IQProps>(CLSID_QKey);
  ASSERT_OK(props->PropsSet(Bstr(u"a"), Bstr(u"1")));
  const ComPtr<ITypeInfo> type = FindType(u"IQProps");
  ASSERT_TRUE(type);
  const Bstr method(u"PropsRemove");
  const Bstr argument(u"a");
  BSTR names = method;
  MEMBERID member = 0;
  ASSERT_OK(type->GetIDsOfNames(&names, 1, &member));

  // The variant borrows the string that argument owns, so it must not be cleared here: that would
  // free the string twice.
  VARIANT variant{};
  variant.vt = VT_BSTR;
  variant.bstrVal = argument;
  DISPPARAMS arguments{&variant, nullptr, 1, 0};
  EXPECT_OK(
      type->Invoke(props.Get(), member, DISPATCH_METHOD, &arguments, nullptr, nullptr, nullptr));
  // S_FALSE means that the property is absent, so the call really reached PropsRemove with its
  // argument.
  EXPECT_RESULT(props->PropsGet(argument, Bstr().Put()), S_FALSE);
}

TEST(Dll, ReportsTheVersionOfItsResource) {
  const std::wstring path = BuiltModule::Path();
  // The size is 0 when there is no version resource; the call below then fails and ends the test.
  std::vector<uint8_t> resource(GetFileVersionInfoSizeW(path.c_str(), nullptr));
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, resource.size(), resource.data()));
  // Will point into resource, so it is valid only as long as that vector is left alone.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(resource.data(), L"\\", reinterpret_cast<void**>(&info), &size));

  const auto expect_version = [](const char16_t* name, DWORD high, DWORD low) {
    Bstr text;
    EXPECT_OK(BuiltModule::Shared().Create<IQProps>(CLSID_QKey)->PropsGet(Bstr(name), text.Put()));
    EXPECT_EQ(Utf16ToUtf8(text.View()),
              (testing::Message() << HIWORD(high) << '.' << LOWORD(high) << '.' << HIWORD(low)
                                  << '.' << LOWORD(low))
                  .GetString());
  };
  expect_version(u"dll-version", info->dwProductVersionMS, info->dwProductVersionLS);
  expect_version(u"dll-file-version", info->dwFileVersionMS, info->dwFileVersionLS);
}

TEST(Dll, CarriesItsRegistrationScripts) {
  // Makes sure that the module is loaded. GetModuleHandleW loads nothing, and with the null handle
  // it would return, FindResourceW would search the test program instead.
  BuiltModule::Shared();
  const HMODULE dll = GetModuleHandleW(BuiltModule::Path().c_str());
  for (const int id : {101, 106, 107}) {
    EXPECT_NE(FindResourceW(dll, MAKEINTRESOURCEW(id), L"REGISTRY"), nullptr) << id;
  }
}

}  // namespace
}  // namespace verdiq
