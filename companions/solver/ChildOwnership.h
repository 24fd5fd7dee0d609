#pragma once
// How the solver's element containers hold their children: by reference
// count. The container holds one reference to each child it owns; a client
// that was handed a child holds one of its own. Letting go of a child
// detaches it (no parent) and gives up the container's reference, so that a
// child a client still holds lives on, detached, until the client releases
// it, and nothing a client holds is ever freed under it.
//
// Some children are listed without being owned (the project's input-power
// data appear in every model project); the container says which with isOwned.
#include <vector>

#include "datacore/model/MElement.h"
#include "platform/ole/OleTypes.h"

namespace vq::solver {

// Makes the child one of the parent's children; the parent takes the reference the child was made with.
template <class T> T* adoptChild(CMElement* parent, T* child) {
    child->SetParent(parent);
    parent->AddChild(child);
    return child;
}

// An object that its container keeps, handed to a client with a reference of the client's own; null stays
// null.
inline IDispatch* handOut(CCmdTarget* object) {
    return object ? object->GetIDispatch(TRUE) : nullptr;
}

// Detaches the child and gives up one reference to it.
inline void releaseChild(CMElement* child) {
    if (!child)
        return;
    child->SetParent(nullptr);
    child->InternalRelease();
}

template <class Base> class OwnsChildren : public Base {
public:
    using Base::Base;
    ~OwnsChildren() override { releaseAll(); }

    BOOL DeleteChild(int index, BOOL bDelete = TRUE) override {
        CMElement* child = this->GetChild(index);
        if (!child || !canRemove(child))
            return FALSE;
        this->m_children.Remove(index, FALSE);
        letGo(child, bDelete);
        return TRUE;
    }
    BOOL DeleteChild(CMElement* child, BOOL bDelete = TRUE) override {
        int index = this->m_children.Index(child);
        return index >= 0 && DeleteChild(index, bDelete);
    }
    void RemoveAll(BOOL bDelete = TRUE) override {
        for (int i = this->GetChildCount() - 1; i >= 0; --i)
            DeleteChild(i, bDelete);
    }

protected:
    // "RemoveAll" as a client asks for it: every child that may go goes. A
    // client never holds the container's references, so they are given up
    // whatever the client asks (the data core's own handler would also free
    // the children that must stay).
    void RemoveAllChildren(const VARIANT&) { RemoveAll(TRUE); }

    // Whether the container holds a reference to this child.
    virtual bool isOwned(const CMElement*) const { return true; }
    // Whether a client may take the child out of the container.
    virtual bool canRemove(const CMElement*) const { return true; }
    // Called after a child left the list (before its reference is given up).
    virtual void childRemoved(CMElement*) {}

    // Makes a newly made object the last child, taking the reference it was
    // made with. A new object cannot be listed yet, so the list is not searched.
    template <class T> T* adoptNew(T* child) {
        child->SetParent(this);
        this->m_children.Add(child);
        return child;
    }

    // Lets go of every child; a derived container calls it from its own
    // destructor when its children must go before its other members.
    void releaseAll() {
        while (this->GetChildCount() > 0) {
            CMElement* child = this->GetChild(this->GetChildCount() - 1);
            this->m_children.Remove(this->GetChildCount() - 1, FALSE);
            if (child && isOwned(child))
                releaseChild(child);
        }
    }

    // Lets go of every child for which drop(child) holds, in one pass, keeping the others in order.
    template <class Drop> void releaseChildrenIf(Drop drop) {
        std::vector<CMElement*> kept, dropped;
        for (int i = 0; i < this->GetChildCount(); ++i)
            (drop(this->GetChild(i)) ? dropped : kept).push_back(this->GetChild(i));
        if (dropped.empty())
            return;
        this->m_children.Clear(FALSE);
        for (CMElement* child : kept)
            this->m_children.Add(child);
        for (CMElement* child : dropped)
            if (isOwned(child))
                releaseChild(child);
    }

private:
    void letGo(CMElement* child, BOOL bDelete) {
        childRemoved(child);
        if (!isOwned(child))
            return;
        if (bDelete)
            releaseChild(child);
        else
            child->SetParent(nullptr); // the caller takes over the container's reference
    }
};

} // namespace vq::solver
