/*
 * Walks and edits a remote element tree, where each step to a parent, child or search result
 * yields another remote object. Such an object comes back as an IDispatch pointer and goes
 * straight to attachObject, which binds it to the caller's wrapper and reports whether there was
 * one. Searches for many elements yield a remote list instead, which attachList binds and
 * measures. Objects passed to the server travel the other way, as arguments made by argObject from
 * their wrappers.
 */
#include "datacore/automation/QoCOM_MElement.h"

using namespace vq;

// ---------------------------------------------------------------- CQoCOM_MElementList

int CQoCOM_MElementList::GetSize() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "Size");
}

// The wrapper receives the element itself, which costs a remote object; GetItemID and GetItemName
// answer from the list directly and suit a plain scan better.
BOOL CQoCOM_MElementList::GetItem(int index, CQoCOM_MElement* out) const {
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "Item", {argI4(index)}), out);
}

int CQoCOM_MElementList::GetItemID(int index) const {
    return callByName(*this, &CDispatch::GetPropertyI4, "ItemID", {argI4(index)});
}

CString CQoCOM_MElementList::GetItemName(int index) const {
    return callByName(*this, &CDispatch::GetPropertyString, "ItemName", {argI4(index)});
}

BOOL CQoCOM_MElementList::GetItemParent(int index, CQoCOM_MElement* out) const {
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "ItemParent", {argI4(index)}),
                        out);
}

// ---------------------------------------------------------------- CQoCOM_MElement

CString CQoCOM_MElement::GetName() const {
    return callByName(*this, &CDispatch::GetPropertyString, "Name");
}

void CQoCOM_MElement::SetName(const char* name) {
    callByName(*this, &CDispatch::PutProperty, "Name", {argString(name)});
}

int CQoCOM_MElement::GetID() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "ID");
}

void CQoCOM_MElement::SetID(int nID) {
    callByName(*this, &CDispatch::PutProperty, "ID", {argI4(nID)});
}

BOOL CQoCOM_MElement::GetParent(CQoCOM_MElement* out) const {
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "Parent"), out);
}

int CQoCOM_MElement::GetChildCount() const {
    return callByName(*this, &CDispatch::GetPropertyI4, "ChildCount");
}

BOOL CQoCOM_MElement::GetChild(int index, CQoCOM_MElement* out) const {
    return attachObject(callByName(*this, &CDispatch::GetPropertyDispatch, "Child", {argI4(index)}), out);
}

CString CQoCOM_MElement::GetClassNameA() const {
    return callByName(*this, &CDispatch::GetPropertyString, "ClassName");
}

BOOL CQoCOM_MElement::FindOneName(const char* name, CQoCOM_MElement* out, int depth, BOOL bExact) const {
    // The depth goes out as VT_INT through argInt, while IDs and child indices go out as VT_I4;
    // keep the two apart when adding calls.
    IDispatch* found = callByName(*this, &CDispatch::CallMethodDispatch, "FindOneName",
                                  {argString(name), argInt(depth), argBool(bExact)});
    return attachObject(found, out);
}

BOOL CQoCOM_MElement::FindOneID(int nID, CQoCOM_MElement* out, int depth) const {
    IDispatch* found =
        callByName(*this, &CDispatch::CallMethodDispatch, "FindOneID", {argI4(nID), argInt(depth)});
    return attachObject(found, out);
}

namespace {
// A result list handed to out; its size, or 0 when none came back.
int attachList(IDispatch* list, CQoCOM_MElementList* out) {
    // The list is bound to a local wrapper first, so that its size can be read even when the
    // caller passes no out and wants only the count.
    CQoCOM_MElementList received;
    if (!attachObject(list, &received))
        return 0;
    // The caller's wrapper is replaced only after a list has been received, so its former list
    // survives a search that returned none.
    if (out)
        *out = received;
    // The size is a further remote call on the list, so an exception from it reaches the caller
    // after out has already been replaced.
    return received.GetSize();
}
} // namespace

int CQoCOM_MElement::FindName(const char* name, CQoCOM_MElementList* out, int depth, BOOL bExact) const {
    // The list search uses the member FindName2, and FindID likewise uses FindID2; the names on
    // the two sides differ, so a rename here must follow the server.
    return attachList(callByName(*this, &CDispatch::CallMethodDispatch, "FindName2",
                                 {argString(name), argInt(depth), argBool(bExact)}),
                      out);
}

int CQoCOM_MElement::FindID(int nID, CQoCOM_MElementList* out, int depth) const {
    return attachList(
        callByName(*this, &CDispatch::CallMethodDispatch, "FindID2", {argI4(nID), argInt(depth)}), out);
}

BOOL CQoCOM_MElement::Remove(int index, BOOL bDelete) {
    // Both overloads call the same remote member, so only the type of the first argument, VT_INT
    // here and an object in the other, tells the server whether an index or a child is meant.
    return callByName(*this, &CDispatch::CallMethodBool, "Remove", {argInt(index), argBool(bDelete)});
}

BOOL CQoCOM_MElement::Remove(CQoCOM_MElement* pChild, BOOL bDelete) {
    return callByName(*this, &CDispatch::CallMethodBool, "Remove", {argObject(pChild), argBool(bDelete)});
}

void CQoCOM_MElement::RemoveAll(BOOL bDelete) {
    callByName(*this, &CDispatch::CallMethod, "RemoveAll", {argBool(bDelete)});
}

void CQoCOM_MElement::SortByID() {
    callByName(*this, &CDispatch::CallMethod, "SortByID");
}

void CQoCOM_MElement::SortByName() {
    callByName(*this, &CDispatch::CallMethod, "SortByName");
}

void CQoCOM_MElement::Add(CQoCOM_MElement* pChild) {
    callByName(*this, &CDispatch::CallMethod, "Add", {argObject(pChild)});
}

BOOL CQoCOM_MElement::Duplicate(CQoCOM_MElement* out, CQoCOM_MElement* pParent) {
    IDispatch* copy =
        pParent ? callByName(*this, &CDispatch::CallMethodDispatch, "Duplicate", {argObject(pParent)})
                : callByName(*this, &CDispatch::CallMethodDispatch, "Duplicate");
    return attachObject(copy, out);
}

BOOL CQoCOM_MElement::MoveChild(CQoCOM_MElement* pChild) {
    // Add and Remove have no such test and pass whatever argObject makes of a null child to the
    // server.
    if (!pChild)
        return FALSE;
    return callByName(*this, &CDispatch::CallMethodBool, "MoveChild", {argObject(pChild)});
}
