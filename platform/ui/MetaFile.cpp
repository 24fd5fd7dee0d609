#include "platform/ui/MetaFile.h"

HMETAFILE vq::createMetaFile(QPicture picture, SIZE extent)
{
    auto* mf = new HMETAFILE__;
    mf->picture = std::move(picture);
    mf->extent = extent;
    return mf;
}
