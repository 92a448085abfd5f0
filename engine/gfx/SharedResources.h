// Pipeline objects shared by the drawing modules of every thread: made by the first
// module that asks for them and gone with the last one that holds them.
#pragma once

#include <memory>
#include <mutex>

namespace Zentrel::Gfx
{

template <typename T, typename Key> class SharedResources
{
  public:
    // The live instance made for the key, or a new one from make().
    template <typename Make> std::shared_ptr<T> acquire(Key key, Make make)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::shared_ptr<T> instance = m_instance.lock();
        if (!instance || m_key != key)
        {
            instance = make();
            m_instance = instance;
            m_key = key;
        }
        return instance;
    }

  private:
    std::mutex m_lock;
    std::weak_ptr<T> m_instance;
    Key m_key{};
};

} // namespace Zentrel::Gfx
