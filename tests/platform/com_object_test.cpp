#include "platform/com_object.h"

#include "support/check.h"
#include "verdiq/verdiq.h"

namespace verdiq {
namespace {

struct IFirst : IUnknown {
  static constexpr IID kIid = MakeGuid("11111111-0000-0000-0000-000000000001");
};
struct ISecond : IUnknown {
  static constexpr IID kIid = MakeGuid("11111111-0000-0000-0000-000000000002");
};

class Inner : public ComObject<ISecond> {
  HRESULT FinalConstruct() override { return AggregateFreeThreadedMarshaler(); }
  void* FindInterface(REFIID iid) noexcept override { return Match<ISecond>(iid); }
};

class Outer : public ComObject<IFirst> {
  HRESULT FinalConstruct() override {
    return CreateInstance<Inner>(GetControllingUnknown(), IID_IUnknown, inner_.PutVoid());
  }
  void* FindInterface(REFIID iid) noexcept override { return Match<IFirst>(iid); }
  IUnknown* FindAggregate(REFIID) noexcept override { return inner_.Get(); }

  ComPtr<IUnknown> inner_;
};

class Throwing : public Inner {
  HRESULT FinalConstruct() override { throw std::bad_alloc(); }
};

TEST(ComObject, AnAggregateHasOneIdentityAndOneLifetime) {
  const int locks = ModuleLockCount();
  ComPtr<IFirst> first;
  ASSERT_OK(CreateInstance<Outer>(nullptr, IFirst::kIid, first.PutVoid()));
  auto second = Query<ISecond>(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(Query<IUnknown>(second), Query<IUnknown>(first));
  EXPECT_EQ(Query<IFirst>(Query<IMarshal>(second)), first);
  EXPECT_FALSE(Query<IQFrame>(second));

  first.Reset();
  EXPECT_EQ(ModuleLockCount(), locks + 2);
  second.Reset();
  EXPECT_EQ(ModuleLockCount(), locks);
}

TEST(ComObject, AFailedCreationLeavesNothing) {
  const int locks = ModuleLockCount();
  ComPtr<Inner> outer;
  ASSERT_OK(CreateObject(&outer));
  void* object = &object;
  EXPECT_RESULT(CreateInstance<Throwing>(nullptr, IID_IUnknown, &object), E_OUTOFMEMORY);
  EXPECT_RESULT(CreateInstance<Inner>(nullptr, IFirst::kIid, &object), E_NOINTERFACE);
  EXPECT_RESULT(CreateInstance<Inner>(outer.Get(), ISecond::kIid, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(ModuleLockCount(), locks + 1);
}

TEST(ComRuntime, AStringCarriesItsByteLengthBeforeIt) {
  const Bstr text(std::u16string_view(u"a\0b", 3));
  EXPECT_EQ(reinterpret_cast<const uint32_t*>(text.Get())[-1], 6u);
  EXPECT_EQ(text.Get()[3], 0);
  EXPECT_EQ(Bstr(text).View().size(), 3u);
  EXPECT_EQ(Bstr().View(), u"");
}

TEST(ComRuntime, AStreamGrowsSeeksAndReadsShortAtItsEnd) {
  ComPtr<IStream> stream;
  ASSERT_OK(CreateStreamOnHGlobal(nullptr, true, stream.Put()));
  ASSERT_OK(stream->Write("abcdef", 6, nullptr));
  LARGE_INTEGER move{};
  move.QuadPart = -7;
  EXPECT_TRUE(FAILED(stream->Seek(move, STREAM_SEEK_CUR, nullptr)));
  move.QuadPart = -2;
  ASSERT_OK(stream->Seek(move, STREAM_SEEK_END, nullptr));
  char bytes[8] = {};
  ULONG read = 0;
  ASSERT_OK(stream->Read(bytes, sizeof bytes, &read));
  EXPECT_EQ(std::string_view(bytes, read), "ef");
}

TEST(ComRuntime, AMarshalledObjectIsKeptAliveUntilItIsRead) {
  const int locks = ModuleLockCount();
  ComPtr<IStream> stream;
  ASSERT_OK(CreateStreamOnHGlobal(nullptr, true, stream.Put()));
  ComPtr<Inner> object;
  ASSERT_OK(CreateObject(&object));
  const IUnknown* identity = object->GetControllingUnknown();
  ASSERT_OK(CoMarshalInterface(stream.Get(), IID_IUnknown, object.Get(), MSHCTX_INPROC, nullptr,
                               MSHLFLAGS_NORMAL));
  object.Reset();

  ComPtr<IUnknown> read;
  ASSERT_OK(stream->Seek({}, STREAM_SEEK_SET, nullptr));
  ASSERT_OK(CoUnmarshalInterface(stream.Get(), IID_IUnknown, read.PutVoid()));
  EXPECT_EQ(read.Get(), identity);
  read.Reset();
  EXPECT_EQ(ModuleLockCount(), locks);
}

}  // namespace
}  // namespace verdiq
