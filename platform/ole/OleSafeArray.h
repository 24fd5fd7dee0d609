#pragma once
// COleSafeArray: a VARIANT holding a SAFEARRAY (VT_ARRAY | element type),
// freed with it. Failures raise COleException.
#include "platform/ole/OleTypes.h"
#include "platform/ole/SafeArray.h"

class COleSafeArray : public tagVARIANT {
public:
    COleSafeArray();
    COleSafeArray(const SAFEARRAY* psaSrc, VARTYPE vtSrc); // copies the array
    COleSafeArray(const VARIANT& varSrc);                  // copies an array VARIANT
    COleSafeArray(const COleSafeArray& saSrc);
    ~COleSafeArray();
    COleSafeArray& operator=(const COleSafeArray& saSrc);

    // An array of dwDims dimensions with rgElements elements each, lower bounds 0.
    void Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements);
    void Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds);
    // A vector; pvSrcData, when given, holds dwElements values copied in
    // (strings copied, interfaces given a reference, VARIANTs copied).
    void CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData = nullptr, LONG nLBound = 0);

    void Attach(VARIANT& varSrc); // takes over an array VARIANT, leaving it empty
    VARIANT Detach();             // hands over the array, leaving this empty
    void Clear();

    DWORD GetDim();
    DWORD GetElemSize();
    DWORD GetOneDimSize();
    void ResizeOneDim(DWORD dwElements);
    void Redim(SAFEARRAYBOUND* psaboundNew);
    void GetLBound(DWORD dwDim, LONG* pLBound);
    void GetUBound(DWORD dwDim, LONG* pUBound);
    void GetElement(LONG* rgIndices, void* pvData);
    void PutElement(LONG* rgIndices, void* pvData);
    void AccessData(void** ppvData);
    void UnaccessData();
    void Lock();
    void Unlock();
    void PtrOfIndex(LONG* rgIndices, void** ppvData);
    void Copy(LPSAFEARRAY* ppsa);

    operator LPVARIANT() { return this; }
    operator const VARIANT*() const { return this; }
};
