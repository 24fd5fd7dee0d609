#pragma once
// CDispParams: the argument block of one late-bound call. Argument i (in
// the member's declaration order) lives in slot cArgs - 1 - i, so slot 0
// holds the last argument. Slots start VT_EMPTY; a slot owns only a string
// (and a decimal) it holds, freed when overwritten and with the block;
// interfaces, arrays and references are neither counted nor freed. Up to
// four slots live inside the block itself, so that most calls allocate nothing.
#include "platform/ole/OleTypes.h"
#include "platform/ole/Unknown.h"

class CDispParams : public DISPPARAMS {
public:
    CDispParams();
    explicit CDispParams(int n);
    virtual ~CDispParams();
    CDispParams(const CDispParams&) = delete;
    CDispParams& operator=(const CDispParams&) = delete;

    // Only the constructor and destructor change the size: growing keeps the
    // slots at their array positions, shrinking keeps the array.
    void SetSize(int n);
    // Clears the slot of argument i, writes vt and copies the value that
    // value points to, as the member vt names (nothing for types without one).
    void SetArg(int i, VARTYPE vt, const void* value);
    void SetI2(int i, short value) { SetArg(i, VT_I2, &value); }
    void SetI4(int i, LONG value) { SetArg(i, VT_I4, &value); }
    void SetR8(int i, double value) { SetArg(i, VT_R8, &value); }
    void SetDispatch(int i, IDispatch* value) { SetArg(i, VT_DISPATCH, &value); } // no reference taken
    void SetInt(int i, int value) { SetArg(i, VT_INT, &value); }
    void SetBool(int i, BOOL value);
    void SetBool(int i, BYTE value);
    // A new BSTR of the UTF-8 text (a NULL text gives a NULL BSTR), owned by the block.
    void SetString(int i, const char* value);
    // The slot takes the VARIANT as it stands (no deep copy); a string in it is freed with the block.
    void SetVariant(int i, const VARIANT& value);
    void ClearArg(int i);
    void ClearAll();

    // Named argument DISPID_PROPERTYPUT for a put (wFlags 4 or 8), none otherwise.
    static void PrepareNamedArgs(DISPPARAMS* params, WORD wFlags);
    // The shared block of calls made without arguments.
    static CDispParams& EmptyParams();

private:
    static constexpr UINT kInlineSlots = 4;
    // rgvarg while the block has at most four slots (emptied when taken).
    VARIANTARG m_inlineSlots[kInlineSlots];
};
