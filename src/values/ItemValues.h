#pragma once

// Item values read from the runtime form's live controls.

#include "items/ComponentIndex.h"
#include "project/Records.h"
#include "values/ItemValueReader.h"

#include <functional>
#include <vector>

namespace formrun {

class FormItemValues : public ItemValueReader {
public:
    // COMPONENTS is the form's component search, ITEMTABLE its items in table order; both
    // are read afresh at every call. CAPTION gives the form's caption.
    FormItemValues(const ComponentIndex &components, const std::vector<TItem> &itemTable,
                   std::function<QString()> caption);

    std::optional<QString> ReadItemValue(const QString &name) override;
    int32_t ReadItemNumber(const QString &name) override;
    std::optional<QString> ReadItemValueByOrdinal(ItemValueKind kind, int32_t n) override;
    QString FormCaption() override;

private:
    const ComponentIndex &components_;
    const std::vector<TItem> &itemTable_;
    std::function<QString()> caption_;
};

} // namespace formrun
