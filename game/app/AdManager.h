#pragma once
// Advertising: one wrapper per configured network behind a manager that forwards show, hide and
// preload requests, and the delegate (the game) that hears of rewards, closings and offers. The
// only wrapper refuses to start, so no network is ever registered here and every request finds
// none; a real network would sit behind the same interface.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

class VCAdManager;
class VCPropertyMap;

// Network ids; the names of the configuration map to them (ParseAdNetworkName).
enum : int32_t {
    AD_NETWORK_IAD = 0,
    AD_NETWORK_IAD_FS = 1,
    AD_NETWORK_ADMOB = 2,
    AD_NETWORK_CHARTBOOST = 3,
    AD_NETWORK_ADBUDDIZ = 4,
    AD_NETWORK_ADCOLONY = 5,
    AD_NETWORK_GAMEHOUSE = 6,
    AD_NETWORK_FLURRY = 7,
    AD_NETWORK_MILLENNIALMEDIA = 8,
    AD_NETWORK_SPONSORPAY = 9,
    AD_NETWORK_TAPJOY = 10,
    AD_NETWORK_UNITYADS = 11,
    AD_NETWORK_ALL = 12,      // every registered network (requests only)
    AD_NETWORK_UNKNOWN = 13,  // any other name; never registered
};

// The id of a network name of the configuration; AD_NETWORK_UNKNOWN for any other name.
int32_t ParseAdNetworkName(const std::string& name);
// The order in which a request for AD_NETWORK_ALL reaches the networks.
const std::vector<int32_t>& AllAdNetworksOrder();

// One advertising network.
class VIAdWrapper {
public:
    virtual ~VIAdWrapper() = default;
    virtual bool Init(const VCPropertyMap& configuration) = 0;
    virtual void ShowOfferwall() = 0;
    virtual bool ShowAd(int32_t kind, const std::string& placement) = 0;
    virtual void ForwardState(int32_t state, const std::string& argument) = 0;
    virtual void HideAd(int32_t kind, const std::string& placement) = 0;
    virtual void Dismiss() = 0;
    virtual void Preload(const std::string& placement) = 0;
    virtual void AcceptOffer(const std::string& argument) = 0;
};

// The only wrapper of this platform: it refuses to start and does nothing.
class VCAdWrapperTest : public VIAdWrapper {
public:
    explicit VCAdWrapperTest(VCAdManager* manager) : m_manager(manager) {}

    bool Init(const VCPropertyMap&) override { return false; }
    void ShowOfferwall() override {}
    bool ShowAd(int32_t, const std::string&) override { return false; }
    void ForwardState(int32_t, const std::string&) override {}
    void HideAd(int32_t, const std::string&) override {}
    void Dismiss() override {}
    void Preload(const std::string&) override {}
    void AcceptOffer(const std::string&) override {}

private:
    [[maybe_unused]] VCAdManager* m_manager;
    [[maybe_unused]] bool m_flag = false;
};

// A new wrapper for the network ids 0 to 11, null for any other id.
std::unique_ptr<VIAdWrapper> CreateAdWrapper(int32_t id, VCAdManager* manager);

// Told by the networks about rewards, closings and offers.
class VIAdDelegate {
public:
    virtual ~VIAdDelegate() = default;
    virtual void OnAdReward(int32_t amount, const std::string& argument) {}
    virtual void OnAdStopped(const std::string& argument) {}
    virtual void OnAdStoppedAgain(const std::string& argument) { OnAdStopped(argument); }
    virtual void OnAdClosed(int32_t network) {}
    virtual void OnAdStateChanged(int32_t network, int32_t state, const std::string& argument) {}
    virtual void OnAdUnused1() {}
    virtual void OnOfferReceived(int32_t offer, const std::string& argument) {}
    virtual void OnAdUnused2() {}
};

class VCAdManager {
public:
    // Made at first use, gone at exit with its wrappers.
    static VCAdManager& Instance();

    // Offers a configuration per child of the root (its children's "key"/"value" pairs) to
    // CreateWrapper; true.
    bool LoadConfig(const pugi::xml_node& root);
    // Registers a started wrapper for the network the configuration's "name" names; false for an
    // unknown or already registered network, or a wrapper that does not start.
    bool CreateWrapper(const VCPropertyMap& configuration);
    // Registers the wrapper under the id unless one is there already; false then.
    bool AddWrapper(int32_t id, std::unique_ptr<VIAdWrapper> wrapper);
    // Drops every wrapper.
    void Clear() { m_wrappers.clear(); }

    bool HasNetwork(int32_t id) const { return m_wrappers.count(id) != 0; }
    VIAdWrapper* FindWrapper(int32_t id) const;

    // Whether the network is registered; its wrapper is asked when it is.
    bool ShowAd(int32_t network, int32_t kind, const std::string& placement);
    // AD_NETWORK_ALL reaches every registered network in the all-networks order.
    void HideAd(int32_t network, int32_t kind, const std::string& placement);
    void PreloadAd(int32_t network, const std::string& placement);
    void Dismiss(int32_t network);
    void ForwardState(int32_t network, int32_t state, const std::string& argument);
    void ShowOfferwall(int32_t network);
    void AcceptOffer(int32_t network, const std::string& argument);

    void SetDelegate(VIAdDelegate* delegate) { m_delegate = delegate; }
    VIAdDelegate* GetDelegate() const { return m_delegate; }

private:
    VCAdManager() = default;

    std::map<int32_t, std::unique_ptr<VIAdWrapper>> m_wrappers;
    VIAdDelegate* m_delegate = nullptr;
};
