// IQPersist, over hooks that store one number.
#include "server/persist_impl.h"

#include "foundation/props.h"
#include "platform/com_object.h"
#include "support/check.h"
#include "support/temp_folder.h"
#include "verdiq/bstr.h"

namespace verdiq {
namespace {

// The smallest object that the persistence code can work on: the two hooks move one number to and
// from the attribute n, and the public fields let a test set and watch it directly.
class NumberStore : public ComObject<IQPersistImpl> {
 public:
  int32_t number = 7;
  // What SaveConfig answers after it has already written into the config, so a failure arrives
  // with the XML half of the work done.
  HRESULT save_result = S_OK;

 private:
  void* FindInterface(REFIID iid) noexcept override { return Match<IQPersist>(iid); }
  HRESULT SaveConfig(const XMLNodePtr& config) override {
    SetPropInt(config, u"n", number);
    return save_result;
  }
  HRESULT LoadConfig(const XMLNodePtr& config) override {
    number = GetPropInt(config, u"n");
    return S_OK;
  }
};

class Persist : public testing::Test {
 protected:
  Persist() { EXPECT_OK(CreateObject(&store_)); }

  ComPtr<NumberStore> store_;
  const TempFolder folder_;
  const Bstr path_{folder_ / u"config.xml"};
};

TEST_F(Persist, SavesTextAndFilesAndLoadsEither) {
  Bstr xml;
  ASSERT_OK(store_->PersistSaveToString(nullptr, xml.Put(), nullptr));
  EXPECT_EQ(xml.View(), u"<m_config n='7'/>");
  ASSERT_OK(store_->PersistSaveToFile(nullptr, path_, nullptr));
  EXPECT_EQ(ReadFileText(path_.View()), "<m_config n='7'/>");
  // The text has 17 characters, so 34 bytes must come back here, against 17 from the save without
  // options.
  ASSERT_OK(store_->PersistSaveToFile(nullptr, path_, Bstr(u"unicode=true")));
  EXPECT_EQ(ReadFileText(path_.View()).size(), 2 * xml.View().size());

  // One argument takes either XML or a path. The root's name doesn't matter, nor do missing
  // quotes. Loading 3 first makes the return to 7 visible, and that 7 comes from the file as last
  // saved, with unicode=true.
  ASSERT_OK(store_->PersistLoad(nullptr, Bstr(u"<any n=3/>"), nullptr));
  EXPECT_EQ(store_->number, 3);
  ASSERT_OK(store_->PersistLoad(nullptr, path_, nullptr));
  EXPECT_EQ(store_->number, 7);
}

TEST_F(Persist, AFailureChangesNeitherObjectNorFile) {
  EXPECT_RESULT(store_->PersistLoad(nullptr, path_, nullptr), E_INVALIDARG);  // No file, no XML.
  EXPECT_RESULT(store_->PersistLoad(nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(store_->number, 7);

  // The file has to exist beforehand: if it were opened for writing before the hook's result was
  // known, "old" would be lost.
  WriteFileText(path_.View(), "old");
  store_->save_result = E_FAIL;
  EXPECT_RESULT(store_->PersistSaveToFile(nullptr, path_, nullptr), E_FAIL);
  EXPECT_EQ(ReadFileText(path_.View()), "old");
  EXPECT_RESULT(store_->PersistSaveToFile(nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_RESULT(store_->PersistSaveToString(nullptr, nullptr, nullptr), E_POINTER);
}

}  // namespace
}  // namespace verdiq
