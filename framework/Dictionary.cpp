/*
 * Keeps key and value pairs in one vector in the order they were first set and finds a key by
 * scanning from the front.
 */
#include "framework/Dictionary.h"

int Dictionary::find(const QString& key) const
{
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        if (m_items[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The one place that adds pairs; searching first keeps keys unique under case-insensitive
// comparison, so "Name" then "NAME" leaves one entry.
void Dictionary::SetValue(const QString& key, const QVariant& value)
{
    const int i = find(key);
    if (i >= 0)
        m_items[i].second = value;    // keeps the key as first written, and its place
    else
        m_items.emplace_back(key, value);
}

// A stored invalid QVariant and a missing key read the same here; HasKey tells them apart.
QVariant Dictionary::Value(const QString& key) const
{
    const int i = find(key);
    return i >= 0 ? m_items[i].second : QVariant();
}

QVariant Dictionary::Lookup(const QString& key, const QVariant& defaultValue) const
{
    const int i = find(key);
    return i >= 0 ? m_items[i].second : defaultValue;
}

bool Dictionary::HasKey(const QString& key) const
{
    return find(key) >= 0;
}

// A missing key is ignored. Later pairs move up one place, and a key set again afterwards goes to
// the end.
void Dictionary::Remove(const QString& key)
{
    const int i = find(key);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

void Dictionary::Clear()
{
    m_items.clear();
}

int Dictionary::Count() const
{
    return static_cast<int>(m_items.size());
}

QStringList Dictionary::Keys() const
{
    QStringList keys;
    keys.reserve(Count());
    for (const auto& item : m_items)
        keys.append(item.first);
    return keys;
}

QVariantList Dictionary::Values() const
{
    QVariantList values;
    values.reserve(Count());
    for (const auto& item : m_items)
        values.append(item.second);
    return values;
}
