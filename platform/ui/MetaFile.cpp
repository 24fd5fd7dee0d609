/*
 * Creates and frees metafile handles; the handle is the heap object that DeleteMetaFile deletes.
 */
#include "platform/ui/MetaFile.h"

HMETAFILE vq::createMetaFile(QPicture picture, SIZE extent)
{
    auto* mf = new HMETAFILE__;
    mf->picture = std::move(picture);
    mf->extent = extent;
    return mf;
}

BOOL DeleteMetaFile(HMETAFILE hmf)
{
    if (!hmf)
        return FALSE;
    delete hmf;
    return TRUE;
}
