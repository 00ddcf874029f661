// The head office console: the chain's view or one register's, by the address's fragment
// (#register/SHOP/REGISTER), refreshed on every change the console's server reports.
import { setUpChain, showRegisters, showSummary } from './chain.js';
import { setUpChart, showChart } from './chart.js';
import { followChanges } from './live.js';
import { setUpRegister, showRegister } from './register.js';

// A state follows the clock too (a shift grows old with no change in the bucket).
const refreshEvery = 30000;

function target() {
  const match = /^#register\/([^/]+)\/([^/]+)$/.exec(window.location.hash);
  return match ? { shop: decodeURIComponent(match[1]), register: decodeURIComponent(match[2]) } : null;
}

let current = null;

async function refresh() {
  const shown = target();
  document.getElementById('chain-view').hidden = shown !== null;
  document.getElementById('register-view').hidden = shown === null;
  if (shown) {
    if (!current || current.shop !== shown.shop || current.register !== shown.register) {
      current = shown;
      document.getElementById('job-outcome').replaceChildren();
    }
    await showRegister(current);
    return;
  }
  current = null;
  await Promise.all([showSummary(), showRegisters(), showChart()]);
}

setUpChain(refresh);
setUpChart();
setUpRegister();
window.addEventListener('hashchange', () => {
  refresh();
  document.getElementById('main').focus();
});
refresh();
setInterval(refresh, refreshEvery);
followChanges(refresh);
