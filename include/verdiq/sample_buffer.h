// A frame's picture as a media sample buffer. The interfaces stand in our namespace so that they
// do not clash with a system header that declares them too.
#pragma once

#include "verdiq/com.h"

namespace verdiq {

struct INSSBuffer : IUnknown {
  static constexpr IID kIid = MakeGuid("E1CD3524-03D7-11D2-9EED-006097D2D7CF");

  // The length that was set, else the picture's size.
  virtual HRESULT GetLength(uint32_t* length) = 0;
  // E_OUTOFMEMORY above the picture's size; 0xFFFFFFFF unsets the length.
  virtual HRESULT SetLength(uint32_t length) = 0;
  // The picture's size.
  virtual HRESULT GetMaxLength(uint32_t* length) = 0;
  // The picture in place.
  virtual HRESULT GetBuffer(uint8_t** buffer) = 0;
  // Both, each optional.
  virtual HRESULT GetBufferAndLength(uint8_t** buffer, uint32_t* length) = 0;
};

struct INSSBuffer2 : INSSBuffer {
  static constexpr IID kIid = MakeGuid("4F528693-1035-43FE-B428-757561AD3A68");

  // Copies the data item "NSS2". E_OUTOFMEMORY when it is larger than `size`.
  virtual HRESULT GetSampleProperties(uint32_t size, uint8_t* properties) = 0;
  // Sets the data item "NSS2".
  virtual HRESULT SetSampleProperties(uint32_t size, const uint8_t* properties) = 0;
};

struct INSSBuffer3 : INSSBuffer2 {
  static constexpr IID kIid = MakeGuid("C87CEAAF-75BE-4BC4-84EB-AC2798507672");

  // Sets the data item named by the identifier's text.
  virtual HRESULT SetProperty(GUID property, const void* value, uint32_t size) = 0;
  // Copies that item; with a null `value` it only reports the size.
  virtual HRESULT GetProperty(GUID property, void* value, uint32_t* size) = 0;
};

}  // namespace verdiq
