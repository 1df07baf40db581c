/*
 * Maps the configuration's network names to ids, makes and registers one wrapper per network, and
 * forwards each request to the wrapper registered under its id. LoadConfig turns each element
 * child into a property map and hands it to CreateWrapper, which registers a wrapper only when its
 * Init succeeds. CreateAdWrapper makes a VCAdWrapperTest for every valid id, whose Init returns
 * false, so configuration registers nothing and only AddWrapper can add a network. Each request
 * looks its network up and does nothing when none is found; HideAd with AD_NETWORK_ALL walks the
 * fixed all-networks order.
 */
#include "app/AdManager.h"

#include "core/PropertyMap.h"

namespace {

// The configuration's network names, by id.
constexpr const char* kNetworkNames[] = {"iad",      "iad_fs",    "admob",  "chartboost",      "adbuddiz",
                                         "adcolony", "gamehouse", "flurry", "millennialmedia", "sponsorpay",
                                         "tapjoy",   "unityads"};
// The array index is the network id, so the names must keep the order of the AD_NETWORK_ enum;
// here there are 12.
constexpr int32_t kNetworkCount = static_cast<int32_t>(sizeof(kNetworkNames) / sizeof(kNetworkNames[0]));

// Filled before the program starts; admob comes after tapjoy.
const std::vector<int32_t> kAllNetworksOrder = {
    AD_NETWORK_IAD,        AD_NETWORK_IAD_FS,    AD_NETWORK_CHARTBOOST, AD_NETWORK_ADBUDDIZ,
    AD_NETWORK_ADCOLONY,   AD_NETWORK_GAMEHOUSE, AD_NETWORK_FLURRY,     AD_NETWORK_MILLENNIALMEDIA,
    AD_NETWORK_SPONSORPAY, AD_NETWORK_TAPJOY,    AD_NETWORK_ADMOB,      AD_NETWORK_UNITYADS,
};

}  // namespace

int32_t ParseAdNetworkName(const std::string& name) {
    // Exact, case-sensitive match; an empty or unknown name gives AD_NETWORK_UNKNOWN.
    for (int32_t id = 0; id < kNetworkCount; ++id)
        if (name == kNetworkNames[id]) return id;
    return AD_NETWORK_UNKNOWN;
}

const std::vector<int32_t>& AllAdNetworksOrder() { return kAllNetworksOrder; }

std::unique_ptr<VIAdWrapper> CreateAdWrapper(int32_t id, VCAdManager* manager) {
    // Every valid id gets the same wrapper type; AD_NETWORK_ALL and AD_NETWORK_UNKNOWN fall
    // outside 0 to 11 and get null.
    if (id < 0 || id >= kNetworkCount) return nullptr;
    return std::make_unique<VCAdWrapperTest>(manager);
}

// ---------------------------------------------------------------- manager

VCAdManager& VCAdManager::Instance() {
    static VCAdManager instance;
    return instance;
}

bool VCAdManager::LoadConfig(const pugi::xml_node& root) {
    VCPropertyMap configuration;
    for (pugi::xml_node network : root.children()) {
        if (network.type() != pugi::node_element) continue;
        // One map is reused, and clearing it after each child keeps one network's keys out of the
        // next. A network that fails is skipped, and the result is true regardless.
        configuration.LoadXml(network);
        CreateWrapper(configuration);
        configuration.Clear();
    }
    return true;
}

bool VCAdManager::CreateWrapper(const VCPropertyMap& configuration) {
    const int32_t id = ParseAdNetworkName(configuration.Get("name").GetText());
    // Checked before a wrapper is made, so a repeated name never reaches Init. AD_NETWORK_UNKNOWN
    // passes this check and is then refused because CreateAdWrapper returns null for it.
    if (HasNetwork(id)) return false;
    std::unique_ptr<VIAdWrapper> wrapper = CreateAdWrapper(id, this);
    if (!wrapper || !wrapper->Init(configuration)) return false;
    return AddWrapper(id, std::move(wrapper));
}

bool VCAdManager::AddWrapper(int32_t id, std::unique_ptr<VIAdWrapper> wrapper) {
    if (!wrapper || HasNetwork(id)) return false;
    // The HasNetwork check above keeps the first wrapper of an id and turns a second one into
    // false.
    m_wrappers.emplace(id, std::move(wrapper));
    return true;
}

VIAdWrapper* VCAdManager::FindWrapper(int32_t id) const {
    auto found = m_wrappers.find(id);
    return found == m_wrappers.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------- requests

bool VCAdManager::ShowAd(int32_t network, int32_t kind, const std::string& placement) {
    VIAdWrapper* wrapper = FindWrapper(network);
    // The wrapper's own result is dropped: true means only that a wrapper was found, which lets
    // the game's ad queues move on to the next network.
    if (wrapper) wrapper->ShowAd(kind, placement);
    return wrapper != nullptr;
}

void VCAdManager::HideAd(int32_t network, int32_t kind, const std::string& placement) {
    if (network != AD_NETWORK_ALL) {
        if (VIAdWrapper* wrapper = FindWrapper(network)) wrapper->HideAd(kind, placement);
        return;
    }
    // Ids without a wrapper are skipped, so with nothing registered this reaches no wrapper.
    for (int32_t id : kAllNetworksOrder)
        if (VIAdWrapper* wrapper = FindWrapper(id)) wrapper->HideAd(kind, placement);
}

void VCAdManager::PreloadAd(int32_t network, const std::string& placement) {
    if (VIAdWrapper* wrapper = FindWrapper(network)) wrapper->Preload(placement);
}

void VCAdManager::Dismiss(int32_t network) {
    if (VIAdWrapper* wrapper = FindWrapper(network)) wrapper->Dismiss();
}

void VCAdManager::ForwardState(int32_t network, int32_t state, const std::string& argument) {
    if (VIAdWrapper* wrapper = FindWrapper(network)) wrapper->ForwardState(state, argument);
}

void VCAdManager::ShowOfferwall(int32_t network) {
    if (VIAdWrapper* wrapper = FindWrapper(network)) wrapper->ShowOfferwall();
}

void VCAdManager::AcceptOffer(int32_t network, const std::string& argument) {
    if (VIAdWrapper* wrapper = FindWrapper(network)) wrapper->AcceptOffer(argument);
}
