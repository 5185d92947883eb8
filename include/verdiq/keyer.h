// The module's two classes: the keyer, which keys a host's frames, and the key object, on which a
// key is found and edited. Both also answer IQProps and IQPersist, and any thread may call them.
#pragma once

#include "verdiq/frame.h"
#include "verdiq/key_records.h"

inline constexpr CLSID CLSID_Verdiq = verdiq::MakeGuid("FF12951C-DC32-42B7-B676-583883EF574E");
inline constexpr CLSID CLSID_QKey = verdiq::MakeGuid("F74E5C32-D592-4C20-A4E7-A470A713FF8A");
inline constexpr IID LIBID_VERDIQLib = verdiq::MakeGuid("D3F4C631-FC55-4B9E-A300-5E86F7BA97EF");

inline constexpr IID IID_IQKey = verdiq::MakeGuid("B731001C-C777-4CBA-9033-D823782A005E");
inline constexpr IID IID_IVerdiq = verdiq::MakeGuid("B731001C-C811-4CBA-9033-D823782A005E");
inline constexpr IID IID_IQPlugin = verdiq::MakeGuid("5F366195-473F-4AD5-A5C2-428FE0C8E03E");
inline constexpr IID IID_IQVProcess = verdiq::MakeGuid("B22982B5-E0D5-4977-847D-868F5F0BB90F");

// Every edit is one step of the history, and hands out a preview: a frame with the sample keyed
// over the background. A null preview (or result) is allowed: the edit is made and answers as it
// would, and no preview is made. Coordinates count from the top-left pixel as displayed.
struct IQKey : IUnknown {
  static constexpr const IID& kIid = IID_IQKey;

  // Sets the sample (null keeps it) and the background (null removes it).
  virtual HRESULT KeyFrameSet(IUnknown* frame, IUnknown* background) = 0;
  // A fresh preview and the background, each optional, and null where there is none.
  virtual HRESULT KeyFrameGet(IUnknown** preview, IUnknown** background) = 0;
  // Finds a green or blue screen; without one the key stays as it is. The result is a map of the
  // blocks taken, or with "show_blocks=false" a preview. The props "type" (RGB, HLS or YUV),
  // "max_keys", "blocks", "threshold" and "key_diff" win over the object's "detect." properties.
  virtual HRESULT KeyDetect(BSTR props, IUnknown** result) = 0;
  // Adds the colour of the pixel nearest to x, y. S_FALSE when it matches a range of the key. The
  // added ranges are merged down to "max_keys" (by default one; with "force_point" at least two),
  // and so are the excluded ones. "type" names the colour model; without it the key keeps its own.
  virtual HRESULT KeyAddPoint(int32_t x, int32_t y, BSTR props, IUnknown** preview) = 0;
  // The same for a colour that is to be opaque again.
  virtual HRESULT KeyExcludePoint(int32_t x, int32_t y, BSTR props, IUnknown** preview) = 0;
  // Adds the colours of all pixels of a rectangle; x2 and y2 lie just outside it.
  virtual HRESULT KeyAddRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BSTR props,
                             IUnknown** preview) = 0;
  // Moves one slider. kNoFrame without a sample, E_INVALIDARG for a value that is not finite.
  virtual HRESULT KeyAdjustSet(eCK_Adjust which, double value, IUnknown** preview) = 0;
  // Reads one slider. A selector that names none writes nothing.
  virtual HRESULT KeyAdjustGet(eCK_Adjust which, double* value) = 0;
  // Undoes `steps` edits (at least one), up to the last 512. E_UNEXPECTED when there is nothing
  // to undo.
  virtual HRESULT KeyStepBack(int32_t steps, IUnknown** preview) = 0;
  // Redoes them. E_UNEXPECTED when there is nothing to redo.
  virtual HRESULT KeyStepFwd(int32_t steps, IUnknown** preview) = 0;
  // No key and the default adjustments.
  virtual HRESULT KeyReset(IUnknown** preview) = 0;
  // Takes a key's ranges. Its ramps, spill values and clamps then follow the adjustments.
  // E_INVALIDARG, and nothing changes, when an adjustment is infinite or NaN. The first key that a
  // new object takes before any edit, such as the one of `KeyGet`, is no step: the history starts
  // there.
  virtual HRESULT KeyRawSet(const CHROMA_KEY_RAW* key, const CK_ADJUST* adjust) = 0;
  // The key as it stands. `adjust` is optional.
  virtual HRESULT KeyRawGet(CHROMA_KEY_RAW* key, CK_ADJUST* adjust) = 0;
};

// A change of key takes effect whole, from the next frame on.
struct IVerdiq : IUnknown {
  static constexpr const IID& kIid = IID_IVerdiq;

  // Takes the key of a key object. Null removes the key.
  virtual HRESULT KeySet(IQKey* key) = 0;
  // A new key object with the current key and `frame` (null: the last input) as its sample.
  // kNoFrame when there is neither. `props` become its properties, such as "background=blue".
  virtual HRESULT KeyGet(IUnknown* frame, IQKey** key, BSTR props) = 0;
  // Takes a record exactly as it is.
  virtual HRESULT KeyRawSet(const CHROMA_KEY_RAW* key) = 0;
  // The record in use.
  virtual HRESULT KeyRawGet(CHROMA_KEY_RAW* key) = 0;
};

struct IQPlugin : IUnknown {
  static constexpr const IID& kIid = IID_IQPlugin;

  // Keys a copy of `frame` into premultiplied ARGB32. While the property "output.thread" is true,
  // the result is that of the call before, and a frame that finds the keyer busy for a second is
  // dropped. S_FALSE: there is no result, and `*result` is not written. A failure to key, such as
  // kInvalidMedia for a frame without a picture, is reported only while "output.thread" is false.
  virtual HRESULT OnMediaReceive(int64_t user_data, IUnknown* sender, IQFrame* frame,
                                 IQFrame** result) = 0;
  // Does nothing.
  virtual HRESULT OnMediaEnd(int64_t user_data, IUnknown* sender, uint32_t flags) = 0;
  // Does nothing.
  virtual HRESULT OnMediaFlush(int64_t user_data, IUnknown* sender, uint32_t flags) = 0;
};

struct IQVProcess : IUnknown {
  static constexpr const IID& kIid = IID_IQVProcess;

  // OnMediaReceive that always gives a frame: with S_FALSE it is `frame` itself, unkeyed.
  virtual HRESULT Process(IUnknown* frame, IQVFrame** result, void* reserved) = 0;
};
