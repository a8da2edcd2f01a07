/*
 * Resolves which block window shows a block name, a numbered window's form name or a parameter
 * tag, all through the block catalog. ParentBlockOf follows Internal Links tags through the value
 * of the tag one below, then hands the final block name to windowForBlockName.
 */
#include "app/ParentBlock.h"

#include "blocks/BlockCatalog.h"
#include "model/ClassOrvanta.h"

#include <limits>

namespace ParentBlock {

namespace {

// Compared exactly against ParamBlock; tags of this block are followed on, never shown.
const QString InternalLinks = QStringLiteral("Internal Links");

// The first numbered catalog entry whose caption equals prefix, else null.
const BlockDescription *numberedDescription(const QString &prefix)
{
    for (const BlockDescription &s : BlockCatalog::all())
        if (s.numbered && s.caption == prefix)
            return &s;
    return nullptr;
}

} // namespace

QString numberedCaption(const QString &prefix, int number)
{
    const BlockDescription *desc = numberedDescription(prefix);
    // An uncatalogued prefix still gives a caption: "Foo " and 2 give "Foo 2".
    return desc ? desc->captionOf(number) : prefix + QString::number(number);
}

QString numberedPrefix(const QString &formName)
{
    const BlockDescription *desc = BlockCatalog::find(formName);
    return desc && desc->numbered ? desc->caption : QString();
}

// Single windows leave caption, prefix and number at their defaults.
ParentBlockTarget windowForBlockName(const QString &block)
{
    ParentBlockTarget target;
    const BlockCatalog::Instance window = BlockCatalog::forBlockName(block);
    if (!window.isValid())
        return target;
    target.formName = window.desc->formName;
    if (!window.desc->numbered) {
        target.kind = ParentBlockTarget::Single;
        return target;
    }
    target.kind = ParentBlockTarget::Numbered;
    target.prefix = window.desc->caption;
    target.caption = window.desc->captionOf(window.number);
    target.number = window.number;
    return target;
}

ParentBlockTarget ParentBlockOf(const ClassOrvanta &device, qint16 tag)
{
    const int tableSize = device.ParamCountSoftware();
    int current = tag;
    // Each pass either ends or moves one link further; a table of N tags has
    // fewer than N links, so N passes walk any chain that does not loop.
    for (int step = 0; step <= tableSize; ++step) {
        if (current < 0 || current >= tableSize)
            return {};
        const QString block = device.ParamBlock(current);
        if (block != InternalLinks)
            return windowForBlockName(block);
        // Tag 10 in Internal Links reads tag 9's value; tag 0 has no selector, so None.
        const int sourceSelector = current - 1;
        if (sourceSelector < 0)
            return {};
        const qint32 linked = device.ParamValue(sourceSelector);
        // A value outside -32768 to 32767 cannot be a tag.
        if (linked < std::numeric_limits<qint16>::min() || linked > std::numeric_limits<qint16>::max())
            return {};
        current = linked;
    }
    // Reached only when the passes run out, which means the links loop.
    return {};
}

} // namespace ParentBlock
