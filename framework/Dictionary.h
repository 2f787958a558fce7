#pragma once
// Insertion-ordered dictionary whose keys are compared without regard to
// letter case, as the program's run-time dictionaries expect.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Dictionary {
public:
    void SetValue(const QString& key, const QVariant& value);
    // Plain read: the value of a present key; an invalid QVariant when missing.
    QVariant Value(const QString& key) const;
    // Lookup with default: the default when the key is missing.
    QVariant Lookup(const QString& key, const QVariant& defaultValue) const;
    bool HasKey(const QString& key) const;
    void Remove(const QString& key);
    void Clear();
    int Count() const;
    QStringList Keys() const;           // in insertion order, as first written
    QVariantList Values() const;

private:
    int find(const QString& key) const;
    std::vector<std::pair<QString, QVariant>> m_items;
};
